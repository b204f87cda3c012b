// Effects and crowd sounds. Each sound is built from layers rendered on their own, brought to
// a known peak and then mixed with deliberate gains, so that the balance between the layers is
// written here rather than left to how loud a filter happens to come out.

#include "Sounds.h"

#include "Output.h"

#include <algorithm>
#include <functional>

namespace assetgen {
namespace {

using BT = Biquad::Type;

/// A layer of `seconds` from a per-sample function of time.
Buffer layer(double seconds, const std::function<float(float)>& f) {
    // Calls f exactly once per sample, in order of time. Callers rely on this: their lambdas carry
    // oscillator phases, filter memory, random generators and countdowns from one call to the
    // next.
    Buffer b(size_t(samplesOf(seconds)));
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = f(float(i) / kRate);
    return b;
}

// Takes the buffer by value so that a freshly rendered layer can be passed straight in. With the
// default peak of 1, the gain given to mixInto later is the layer's actual peak in the mix.
Buffer peaked(Buffer b, float peak = 1) {
    normalize(b, peak);
    return b;
}

/// Noise through a band-pass whose centre may move, with an amplitude envelope.
Buffer noiseBurst(double seconds, uint64_t seed, BT type, const std::function<float(float)>& freq, float q,
                  const std::function<float(float)>& env) {
    Rng rng(seed);
    Biquad f;
    // No centre frequency in use is near -1, so the first sample always sets the filter up.
    float lastFreq = -1;
    return layer(seconds, [&](float t) {
        float fr = freq(t);
        // The filter is redesigned only once the centre has moved more than 0.5 Hz since the last
        // design. A constant centre costs one set() for the whole burst, while a moving one is
        // followed in small steps.
        if (std::fabs(fr - lastFreq) > 0.5f) f.set(type, fr, q), lastFreq = fr;
        return f.process(rng.bipolar()) * env(t);
    });
}

/// A sine whose pitch falls from `high` to `low` with time constant `tau`: thumps and kicks.
Buffer sweptSine(double seconds, float low, float high, float tau, float ampTau, float drive) {
    Sine s;
    // Dividing by tanh(drive) brings a full-scale input back to 1 after the saturation; drive must
    // not be 0. With drive 2.2, an input of 0.5 comes out as tanh(1.1) / tanh(2.2), about 0.82, so
    // quieter parts are lifted and the thump sounds denser.
    float norm = std::tanh(drive);
    return layer(seconds, [&](float t) {
        float v = s.next(low + (high - low) * decay(t, tau)) * attackDecay(t, 0.0015f, ampTau);
        return std::tanh(v * drive) / norm;
    });
}

/// Bell-like tone for jingles: a pure fundamental with quickly fading upper partials.
Buffer chime(float freq, double seconds, float tau) {
    // The pitch is constant, so the phase can come straight from t without an accumulator. The
    // partials' own decays multiply the common envelope, which leaves the fundamental ringing
    // alone. The third one sits at 3.01 rather than 3, slightly out of tune.
    return layer(seconds, [&](float t) {
        float a = attackDecay(t, 0.003f, tau);
        return a * (std::sin(kTwoPi * freq * t) + 0.35f * std::sin(kTwoPi * 2 * freq * t) * decay(t, 0.15f) +
                    0.12f * std::sin(kTwoPi * 3.01f * freq * t) * decay(t, 0.06f));
    });
}

// ---- crowds ----

struct CrowdVoice {
    // renderVoice() does not read start; the caller passes it to mixInto as the position. Attack
    // and release are divisors there and must stay above 0.
    float start = 0, duration = 1, f0 = 200, gain = 1;
    float rise = 0.1f, fall = 0; ///< pitch lift at the start, drop by the end (fractions)
    float attack = 0.1f, release = 0.4f;
    Vowel from, to;
    float breath = 0.15f;
    float vibratoHz = 5, vibratoDepth = 0.02f;
    float syllableHz = 0; ///< chatter: loudness pulses per second, 0 for a held shout
    uint64_t seed = 1;
};

// Renders one voice, starting at its own time 0. Everything random in it follows from v.seed, so
// each voice of a crowd needs a different seed or several would move in step.
Buffer renderVoice(const CrowdVoice& v) {
    VoiceModel model(v.seed);
    Rng rng(v.seed * 7 + 3);
    // A random starting phase for the vibrato and the syllable pulses, so that the voices of a
    // crowd do not waver together.
    float phase = rng.uniform();
    Vowel current = v.from;
    Vowel target = v.to;
    int nextVowelChange = 0;
    int i = 0;
    return layer(v.duration, [&](float t) {
        float u = t / v.duration;
        // Two linear ramps multiplied. With duration 0.16, attack 0.02 and release 0.1 the voice
        // is at full level from 0.02 s to 0.06 s. When the ramps overlap, it never gets there.
        float env = std::min(1.0f, t / v.attack) * std::min(1.0f, (v.duration - t) / v.release);
        // The lift is complete after a fifth of the duration, while the drop grows with u squared
        // and so falls mostly late. With f0 200, rise 0.1 and fall 0.3 the pitch ends at 200 * 0.8
        // = 160 Hz, before vibrato.
        float pitch = v.f0 * (1 + v.rise * smoothstep(0, 0.2f, u) - v.fall * u * u) *
                      (1 + v.vibratoDepth * std::sin(kTwoPi * v.vibratoHz * t + phase * kTwoPi));
        Vowel vowel;
        if (v.syllableHz > 0) {
            // Talking: the mouth moves between vowels, the voice comes in syllables.
            if (i++ >= nextVowelChange) {
                // One vowel change per syllable period: at 5 syllables per second and 44.1 kHz the
                // next one is 8820 samples away. The first change happens on the very first
                // sample, so chatter sets out from v.to.
                nextVowelChange = i + int(kRate / v.syllableHz);
                static Vowel (*const vowels[4])(bool) = {vowelA, vowelE, vowelO, vowelU};
                current = target;
                // Voices above 220 Hz take the high variant of the vowel, matching the flag the
                // callers pass for their high voices.
                target = vowels[rng.below(4)](v.f0 > 220);
            }
            // k runs from 1 just after a change down to 0 just before the next, so the mix glides
            // from current to target and the following change continues without a jump.
            float k = float(nextVowelChange - i) / (kRate / v.syllableHz);
            vowel = mixVowel(target, current, k);
            // s swings between 0 and 1; squaring it narrows the pulses, as the halfway value 0.5
            // becomes 0.25, and leaves clearer gaps between syllables.
            float s = 0.5f + 0.5f * std::sin(kTwoPi * v.syllableHz * t + phase * kTwoPi);
            env *= s * s;
        } else {
            // A held shout keeps its first vowel for 15% of its length and has reached the second
            // by 70%.
            vowel = mixVowel(v.from, v.to, smoothstep(0.15f, 0.7f, u));
        }
        return model.next(pitch, vowel, v.breath) * env * v.gain;
    });
}

/// Claps: short band-passed noise bursts at random times in [from, to).
Buffer applause(double seconds, float from, float to, float perSecond, uint64_t seed,
                const std::function<float(float)>& density) {
    Buffer out(size_t(samplesOf(seconds)), 0.0f);
    Rng rng(seed);
    // This is the number of candidates, not of claps heard: density() thins them out below.
    int count = int((to - from) * perSecond);
    for (int c = 0; c < count; ++c) {
        float at = rng.range(from, to);
        // density(at) acts as the probability of keeping a clap. A rejected one skips the draws
        // for centre and gain, so changing the density also changes the claps that follow.
        if (rng.uniform() > density(at)) continue;
        float centre = rng.range(900, 2600), gain = rng.range(0.3f, 1.0f);
        Buffer clap = noiseBurst(
            0.06, seed * 131 + uint64_t(c), BT::BandPass, [=](float) { return centre; }, 1.4f,
            [](float t) { return attackDecay(t, 0.0008f, 0.011f); });
        mixInto(out, clap, samplesOf(at), gain);
    }
    // A clap near the end can run past it and lengthen the buffer, so the result is cut back to
    // the requested length.
    out.resize(size_t(samplesOf(seconds)));
    return out;
}

/// The broad roar under a crowd: pink noise shaped like many voices at a distance.
Buffer roar(double seconds, uint64_t seed, float centre, float top, const std::function<float(float)>& env) {
    // The noise passes the band-pass first, then loses its rumble below 180 Hz, then its highs
    // above top. The factor 4 is only a working level, since callers normalize the result.
    PinkNoise pink(seed);
    Biquad band(BT::BandPass, centre, 0.55f), low(BT::LowPass, top, 0.7f);
    Biquad lowCut(BT::HighPass, 180, 0.7f);
    return layer(seconds, [&](float t) {
        return low.process(lowCut.process(band.process(pink.next() * 4))) * env(t);
    });
}

} // namespace

// The layers start together and differ in how long they last, from a click of 2 ms to a whoosh of
// 0.42 s.
Buffer kickSound() {
    // The boot's thump, the slap of leather, the ball's air as it leaves.
    Buffer thump = peaked(sweptSine(0.3, 52, 175, 0.022f, 0.07f, 2.2f));
    Buffer slap = peaked(noiseBurst(
        0.1, 11, BT::BandPass, [](float) { return 1500.0f; }, 0.9f,
        [](float t) { return attackDecay(t, 0.0007f, 0.012f); }));
    Buffer body = peaked(noiseBurst(
        0.15, 12, BT::BandPass, [](float) { return 380.0f; }, 2.0f,
        [](float t) { return attackDecay(t, 0.001f, 0.03f); }));
    // The envelope reaches 0 after 2 ms and is held there by max(); without it the rest of the 10
    // ms layer would grow again with inverted sign.
    Buffer click = peaked(noiseBurst(
        0.01, 13, BT::HighPass, [](float) { return 5000.0f; }, 0.7f,
        [](float t) { return std::max(0.0f, 1 - t / 0.002f); }));
    // The centre climbs from 700 Hz to 2600 Hz at 0.2 s and is back at 700 Hz at 0.4 s. The min()
    // holds it there for the last 20 ms.
    Buffer whoosh = peaked(noiseBurst(
        0.42, 14, BT::BandPass, [](float t) { return 700 + 1900 * std::sin(kPi * std::min(1.0f, t / 0.4f)); },
        1.3f, [](float t) { return attackDecay(t - 0.015f, 0.06f, 0.1f); }));
    Buffer b;
    mixInto(b, thump, 0, 0.95f);
    mixInto(b, slap, 0, 0.75f);
    mixInto(b, body, 0, 0.4f);
    mixInto(b, click, 0, 0.35f);
    mixInto(b, whoosh, 0, 0.14f);
    // The order of these last steps matters, here and in the other sounds. The fade follows the
    // reverb so that it also covers the reverb's tail, and normalizing comes last because both
    // steps before it change the peak. A peak of 0.89 stays clear of the clamp in encodeWav().
    addReverb(b, Reverb(0.5f, 0.45f, 0.4f), 0.08f, 0.1f);
    fadeEdges(b, 0.0003f, 0.04f);
    normalize(b, 0.89f);
    return b;
}

Buffer catchSound() {
    Buffer slap = peaked(noiseBurst(
        0.12, 21, BT::BandPass, [](float) { return 1100.0f; }, 1.0f,
        [](float t) { return attackDecay(t, 0.0008f, 0.018f); }));
    Buffer thud = peaked(sweptSine(0.2, 70, 130, 0.02f, 0.045f, 1.8f));
    Buffer grab = peaked(noiseBurst(
        0.15, 22, BT::BandPass, [](float) { return 700.0f; }, 1.2f,
        [](float t) { return attackDecay(t, 0.004f, 0.03f); }));
    // The glove's grip creaks as the fingers close.
    Buffer creak(size_t(samplesOf(0.2)), 0.0f);
    Rng rng(23);
    // Seven grains of 4 ms, each with its own noise seed, scattered between 45 and 130 ms. Their
    // overlaps are random, so the level is only known after the sum is normalized below.
    for (int k = 0; k < 7; ++k) {
        Buffer c = noiseBurst(
            0.004, 24 + uint64_t(k), BT::HighPass, [](float) { return 3500.0f; }, 0.7f,
            [](float t) { return 1 - t / 0.004f; });
        mixInto(creak, c, samplesOf(rng.range(0.045f, 0.13f)), rng.range(0.4f, 1.0f));
    }
    normalize(creak, 1);
    Buffer b;
    mixInto(b, slap, 0, 1.0f);
    mixInto(b, thud, 0, 0.65f);
    // The grab comes 35 ms after the slap, so the ear hears contact first and then the closing
    // hand.
    mixInto(b, grab, samplesOf(0.035), 0.45f);
    mixInto(b, creak, 0, 0.12f);
    addReverb(b, Reverb(0.6f, 0.5f, 0.45f), 0.1f, 0.12f);
    fadeEdges(b, 0, 0.04f);
    normalize(b, 0.89f);
    return b;
}

Buffer whistleSound() {
    // A pea whistle: the pea's rattle makes the ~30 Hz warble in pitch and loudness.
    Rng rng(31);
    Biquad breathBand, hiss(BT::HighPass, 6000, 0.7f);
    float trillPhase = 0, phase = 0;
    // With the 0.02 s and 0.07 s given to gate() this makes 0.91 s, which fits inside the 1 s
    // layer.
    const float hold = 0.82f;
    Buffer b = layer(1.0, [&](float t) {
        float env = gate(t, 0.02f, hold, 0.07f) * (1 + 0.2f * decay(t, 0.06f));
        // The rattle itself drifts between 27 and 33 Hz. Because the rate changes, its phase is
        // accumulated sample by sample; computing it as rate times t would make it slip.
        float trillHz = 30 + 3 * std::sin(kTwoPi * 0.9f * t);
        trillPhase += trillHz / kRate;
        float trill = 0.5f + 0.5f * std::sin(kTwoPi * trillPhase);
        // The two wobbles add up to at most 1.6%, so the pitch stays between about 2903 and 2997
        // Hz.
        float f = 2950 * (1 + 0.012f * (trill - 0.5f) * 2 + 0.004f * std::sin(kTwoPi * 1.3f * t));
        phase += f / kRate;
        // Dropping whole cycles keeps the float phase precise. The overtones at two and three
        // times the phase are unaffected, since they also lose whole cycles.
        phase -= std::floor(phase);
        float tone = std::sin(kTwoPi * phase) + 0.22f * std::sin(2 * kTwoPi * phase) +
                     0.06f * std::sin(3 * kTwoPi * phase);
        // Redesigned on every sample so that the breath noise stays centred on the moving pitch.
        breathBand.set(BT::BandPass, f, 6);
        float breath = breathBand.process(rng.bipolar()) * 1.2f + hiss.process(rng.bipolar()) * 0.05f;
        // The loudness swings between 1 and 0.45, and is lowest when the trill pushes the pitch
        // highest.
        float am = 1 - 0.55f * trill * trill;
        return (tone * 0.8f + breath) * am * env;
    });
    addReverb(b, Reverb(1.2f, 0.7f, 0.4f), 0.2f, 0.45f);
    fadeEdges(b, 0, 0.05f);
    normalize(b, 0.85f);
    return b;
}

Buffer crowdGoalSound() {
    // The net ripples, a few shout first, then everyone: a cheer that swells and holds,
    // with whistles and applause as it settles.
    const double len = 3.4;
    Buffer voices;
    Rng rng(41);
    for (int k = 0; k < 56; ++k) {
        CrowdVoice v;
        bool high = rng.chance(0.4f);
        float u = rng.uniform();
        // Squaring u crowds the entries towards the beginning: half the voices are expected before
        // 0.17 s, while the last may come in near 0.58 s.
        v.start = 0.03f + 0.55f * u * u;
        // The cap ends every voice at least 0.05 s before the clip does, so that none is cut off
        // in mid-release.
        v.duration = std::min(float(len) - v.start - 0.05f, rng.range(1.6f, 3.0f));
        v.f0 = high ? rng.range(300, 470) : rng.range(165, 280);
        v.gain = rng.range(0.5f, 1.0f);
        v.rise = rng.range(0.08f, 0.25f);
        v.fall = rng.range(0.0f, 0.15f);
        v.attack = rng.range(0.08f, 0.35f);
        v.release = rng.range(0.5f, 1.1f);
        // 0 moves from A to E, 1 holds A and 2 opens from O to A.
        int shape = rng.below(3); // "yeah", "aah", "woah"
        v.from = shape == 2 ? vowelO(high) : vowelA(high);
        v.to = shape == 0 ? vowelE(high) : vowelA(high);
        v.breath = rng.range(0.1f, 0.3f);
        v.vibratoHz = rng.range(4.5f, 7.0f);
        v.vibratoDepth = rng.range(0.01f, 0.035f);
        v.seed = 1000 + uint64_t(k);
        mixInto(voices, renderVoice(v), samplesOf(v.start), 1);
    }
    // Fixes the layer at the clip's length, whatever the voices added up to.
    voices.resize(size_t(samplesOf(len)));
    // Normalizing the sum rather than each voice preserves the differences in v.gain between near
    // and distant shouters.
    normalize(voices, 1);
    // The roar swells over 0.45 s, holds until 2.2 s and then sinks to 40% by the end.
    Buffer bed = peaked(roar(len, 42, 900, 4000, [&](float t) {
        return smoothstep(0, 0.45f, t) * (1 - 0.6f * smoothstep(2.2f, float(len), t));
    }));
    Buffer whistles;
    for (int k = 0; k < 3; ++k) {
        float start = rng.range(0.5f, 1.6f), dur = rng.range(0.3f, 0.6f), f = rng.range(1900, 2600);
        float glide = rng.range(-0.15f, 0.2f);
        Sine s;
        // The whistle's pitch slides by up to -15% or +20% over its length, with a 6 Hz wobble on
        // top. The three times given to gate() add up to dur, so it closes as the layer ends.
        Buffer w = layer(dur, [&](float t) {
            float u = t / dur;
            return s.next(f * (1 + glide * u) * (1 + 0.01f * std::sin(kTwoPi * 6 * t))) *
                   gate(t, 0.03f, dur - 0.1f, 0.07f);
        });
        mixInto(whistles, w, samplesOf(start), 1);
    }
    normalize(whistles, 1);
    // (3.2 - 0.9) * 45 makes 103 candidate claps. None is likely at 0.9 s, about half survive
    // around 1.35 s, and from 1.8 s on all do.
    Buffer claps = peaked(
        applause(len, 0.9f, float(len) - 0.2f, 45, 43, [](float t) { return smoothstep(0.9f, 1.8f, t); }));
    Buffer b;
    mixInto(b, voices, 0, 1.0f);
    mixInto(b, bed, 0, 0.5f);
    mixInto(b, whistles, 0, 0.18f);
    mixInto(b, claps, 0, 0.3f);
    addReverb(b, Reverb(1.6f, 0.8f, 0.5f), 0.3f, 0.5f);
    fadeEdges(b, 0.005f, 0.45f);
    normalize(b, 0.85f);
    return b;
}

Buffer crowdOutSound() {
    // "Ohhh": everyone at once, the pitch sagging as the ball goes wide.
    const double len = 2.1;
    Buffer voices;
    Rng rng(51);
    for (int k = 0; k < 48; ++k) {
        CrowdVoice v;
        bool high = rng.chance(0.4f);
        // All voices enter within 0.16 s, against more than half a second in the goal cheer, which
        // makes this one shared reaction.
        v.start = 0.02f + 0.16f * rng.uniform();
        v.duration = std::min(float(len) - v.start - 0.05f, rng.range(1.3f, 1.9f));
        v.f0 = high ? rng.range(260, 380) : rng.range(150, 220);
        v.gain = rng.range(0.5f, 1.0f);
        v.rise = rng.range(0.04f, 0.1f);
        // The drop always outweighs the lift: a voice ends between 1 + 0.04 - 0.34 = 70% and 1 +
        // 0.1 - 0.22 = 88% of its f0, before vibrato.
        v.fall = rng.range(0.22f, 0.34f);
        v.attack = rng.range(0.1f, 0.25f);
        v.release = rng.range(0.6f, 0.95f);
        v.from = vowelO(high);
        v.to = vowelU(high);
        v.breath = rng.range(0.15f, 0.35f);
        v.vibratoHz = rng.range(4, 6);
        v.vibratoDepth = rng.range(0.01f, 0.025f);
        v.seed = 2000 + uint64_t(k);
        mixInto(voices, renderVoice(v), samplesOf(v.start), 1);
    }
    voices.resize(size_t(samplesOf(len)));
    normalize(voices, 1);
    // The roar is in after 0.2 s and fades from 0.6 s to nothing at the end, so it sags along with
    // the voices.
    Buffer bed = peaked(roar(len, 52, 500, 1800, [&](float t) {
        return smoothstep(0, 0.2f, t) * (1 - smoothstep(0.6f, float(len), t));
    }));
    Buffer b;
    mixInto(b, voices, 0, 1.0f);
    mixInto(b, bed, 0, 0.45f);
    addReverb(b, Reverb(1.6f, 0.8f, 0.5f), 0.3f, 0.4f);
    fadeEdges(b, 0.005f, 0.35f);
    normalize(b, 0.8f);
    return b;
}

// All parts share one layer, so the factors inside the lambda set the balance directly and only
// the final normalize() sets the level.
Buffer buttonSound() {
    Sine tone, body;
    Rng rng(61);
    Biquad hp(BT::HighPass, 5000, 0.7f);
    Buffer b = layer(0.07, [&](float t) {
        // The click's pitch drops from 1600 Hz towards 900 Hz within a few milliseconds.
        float f = 900 + 700 * decay(t, 0.006f);
        float v = tone.next(f) * attackDecay(t, 0.0005f, 0.011f);
        v += 0.25f * std::sin(2 * kTwoPi * 1200 * t) * decay(t, 0.005f);
        v += 0.4f * body.next(420) * attackDecay(t, 0.001f, 0.015f);
        // High-passed noise for the first 0.8 ms, about 35 samples, gives the sharp edge; max()
        // keeps it silent afterwards.
        v += 0.5f * hp.process(rng.bipolar()) * std::max(0.0f, 1 - t / 0.0008f);
        return v;
    });
    fadeEdges(b, 0.0002f, 0.01f);
    normalize(b, 0.8f);
    return b;
}

Buffer barSound() {
    // An aluminium post rings with the inharmonic partials of a free bar; each partial comes
    // as a slightly detuned pair, which gives the ring its shimmer.
    const float f0 = 510;
    // The three tables are read in parallel by the loop over 5 partials and must keep the same
    // length. Higher partials are weaker and die sooner, so the ring starts bright and ends near
    // the 510 Hz fundamental.
    const float ratios[] = {1, 2.756f, 5.404f, 8.933f, 13.34f};
    const float amps[] = {1, 0.7f, 0.45f, 0.3f, 0.18f};
    const float taus[] = {0.9f, 0.55f, 0.32f, 0.2f, 0.12f};
    Buffer ring = layer(1.6, [&](float t) {
        float v = 0;
        for (int k = 0; k < 5; ++k) {
            float f = f0 * ratios[k];
            float a = amps[k] * attackDecay(t, 0.0008f, taus[k]);
            // A detuning of 0.4% beats at about 2 Hz on the 510 Hz partial and about 27 Hz on the
            // one near 6800 Hz. The offset of 1.3 keeps the pair from starting in phase.
            v += a * (std::sin(kTwoPi * f * t) + 0.5f * std::sin(kTwoPi * f * 1.004f * t + 1.3f));
        }
        return v;
    });
    normalize(ring, 1);
    Buffer hit = peaked(noiseBurst(
        0.05, 71, BT::BandPass, [](float) { return 3000.0f; }, 0.8f,
        [](float t) { return attackDecay(t, 0.0004f, 0.004f); }));
    Buffer ball = peaked(sweptSine(0.15, 70, 110, 0.02f, 0.03f, 1.5f));
    Buffer b;
    mixInto(b, ring, 0, 0.8f);
    mixInto(b, hit, 0, 0.6f);
    mixInto(b, ball, 0, 0.45f);
    addReverb(b, Reverb(1.4f, 0.75f, 0.35f), 0.18f, 0.35f);
    fadeEdges(b, 0, 0.1f);
    normalize(b, 0.89f);
    return b;
}

Buffer netSound() {
    // The swish of the mesh, grainy as the cords rub, over the soft push of the ball.
    Rng grain(81);
    float g = 1, target = 1;
    int countdown = 0;
    Buffer swish = noiseBurst(
        0.6, 82, BT::BandPass, [](float t) { return 1800 + 1700 * decay(t, 0.12f); }, 0.8f,
        [&](float t) {
            // Every 6 ms a new random loudness is chosen, the first on the very first sample. This
            // counts calls, so it relies on layer() calling the envelope once per sample.
            if (--countdown <= 0) countdown = samplesOf(0.006), target = grain.range(0.2f, 1.0f);
            // Moving 2% of the gap per sample smooths the steps, which would otherwise click.
            // After the roughly 264 samples until the next target, less than 1% of the gap is
            // left.
            g += 0.02f * (target - g);
            return attackDecay(t, 0.025f, 0.16f) * g;
        });
    normalize(swish, 1);
    Buffer push = peaked(sweptSine(0.25, 55, 80, 0.04f, 0.06f, 1.2f));
    Buffer thud = peaked(noiseBurst(
        0.2, 83, BT::LowPass, [](float) { return 400.0f; }, 0.7f,
        [](float t) { return attackDecay(t, 0.003f, 0.05f); }));
    Buffer b;
    mixInto(b, swish, 0, 1.0f);
    mixInto(b, push, 0, 0.35f);
    mixInto(b, thud, 0, 0.3f);
    addReverb(b, Reverb(0.8f, 0.5f, 0.5f), 0.08f, 0.1f);
    fadeEdges(b, 0.002f, 0.08f);
    normalize(b, 0.8f);
    return b;
}

Buffer wallSound() {
    Buffer thud = peaked(sweptSine(0.3, 58, 100, 0.03f, 0.07f, 2.0f));
    Buffer low = peaked(noiseBurst(
        0.2, 91, BT::LowPass, [](float) { return 600.0f; }, 0.7f,
        [](float t) { return attackDecay(t, 0.001f, 0.035f); }));
    Buffer pap = peaked(noiseBurst(
        0.1, 92, BT::BandPass, [](float) { return 450.0f; }, 1.5f,
        [](float t) { return attackDecay(t, 0.0008f, 0.012f); }));
    // The defender's breath knocked out of him.
    CrowdVoice oof;
    // A low voice with no lift, a falling pitch and a release longer than its attack; the high
    // breath value below makes it more air than tone.
    oof.duration = 0.16f, oof.f0 = 125, oof.rise = 0, oof.fall = 0.2f, oof.attack = 0.02f, oof.release = 0.1f;
    oof.from = vowelU(false), oof.to = vowelO(false), oof.breath = 0.45f, oof.vibratoDepth = 0, oof.seed = 93;
    Buffer grunt = peaked(renderVoice(oof));
    Buffer b;
    mixInto(b, thud, 0, 1.0f);
    mixInto(b, low, 0, 0.6f);
    mixInto(b, pap, 0, 0.45f);
    mixInto(b, grunt, samplesOf(0.025), 0.22f);
    // The longest layer ends at 0.3 s; this pads the mix with silence to 0.35 s before the reverb
    // is added.
    b.resize(size_t(samplesOf(0.35)), 0.0f);
    addReverb(b, Reverb(0.6f, 0.45f, 0.5f), 0.07f, 0.05f);
    fadeEdges(b, 0, 0.05f);
    normalize(b, 0.89f);
    return b;
}

Buffer goalSignalSound() {
    // C major, up the triad to the octave.
    const float notes[] = {84, 88, 91, 96};
    Buffer b;
    // The notes start 70 ms apart and ring over each other. The last one, at 0.21 s, is longer and
    // louder, so the figure lands on it.
    for (int k = 0; k < 4; ++k) {
        bool last = k == 3;
        mixInto(b, chime(midiToHz(notes[k]), last ? 0.75 : 0.4, last ? 0.4f : 0.16f), samplesOf(0.07 * k),
                last ? 1.0f : 0.8f);
    }
    // The first note returns an octave below the final one and at the same moment, to give it
    // body.
    mixInto(b, chime(midiToHz(84), 0.6, 0.3f), samplesOf(0.21), 0.35f);
    addReverb(b, Reverb(1.0f, 0.65f, 0.35f), 0.25f, 0.3f);
    fadeEdges(b, 0, 0.1f);
    normalize(b, 0.8f);
    return b;
}

Buffer goalExtraSignalSound() {
    // A run up two octaves, a struck chord with a brassy swell, and sparkles falling away.
    const float run[] = {72, 76, 79, 84, 88, 91, 96};
    Buffer b;
    // Notes follow every 50 ms with gains rising from 0.6 to 0.9, so the run pushes towards the
    // chord at 0.38 s.
    for (int k = 0; k < 7; ++k)
        mixInto(b, chime(midiToHz(run[k]), 0.35, 0.12f), samplesOf(0.05 * k), 0.6f + 0.05f * float(k));
    const float chord[] = {72, 76, 79, 84};
    const double at = 0.38;
    Buffer brass;
    for (float n : chord) {
        // The oscillators and the filter keep state between samples, so every chord note needs its
        // own set.
        Saw a, c;
        Svf f;
        float hz = midiToHz(n);
        Buffer v = layer(1.3, [&](float t) {
            float cutoff = 600 + 3200 * attackDecay(t, 0.04f, 0.35f);
            // Two saws 0.3% below and above the note beat slowly against each other, about 3 Hz
            // for the lowest one, which sounds like more than one player.
            float s = 0.5f * (a.next(hz * 0.997f) + c.next(hz * 1.003f));
            return f.process(s, cutoff, 0.8f).low * gate(t, 0.03f, 0.7f, 0.55f);
        });
        mixInto(brass, v, 0, 1);
    }
    normalize(brass, 1);
    mixInto(b, brass, samplesOf(at), 0.55f);
    // The same chord an octave higher, struck together with the brass to give its slow swell a
    // clear attack.
    for (float n : chord)
        mixInto(b, chime(midiToHz(n + 12), 1.0, 0.5f), samplesOf(at), 0.35f);
    Rng rng(101);
    const float pentatonic[] = {96, 98, 100, 103, 105, 108};
    for (int k = 0; k < 14; ++k) {
        // Spread over about one second after the chord, each moved by up to 30 ms so that they do
        // not tick like a clock. The earliest possible time is 0.40 s, so none comes before the
        // chord.
        float when = float(at) + 0.05f + 1.0f * float(k) / 14 + rng.range(-0.03f, 0.03f);
        // Every note of this scale fits the C major chord, so any random pick works. The gain
        // falls from 0.35 for the first to about 0.07 for the last.
        mixInto(b, chime(midiToHz(pentatonic[rng.below(6)]), 0.3, 0.08f), samplesOf(when),
                0.35f * (1 - float(k) / 16));
    }
    // The sweep reaches its top of 5000 Hz at 0.38 s, just as the chord strikes; keep the two
    // times together if one is changed.
    Buffer rush = peaked(noiseBurst(
        0.45, 102, BT::BandPass, [](float t) { return 500 + 4500 * std::min(1.0f, t / 0.38f); }, 1.5f,
        [](float t) { return gate(t, 0.3f, 0.05f, 0.1f); }));
    mixInto(b, rush, 0, 0.15f);
    addReverb(b, Reverb(1.2f, 0.72f, 0.35f), 0.28f, 0.4f);
    fadeEdges(b, 0, 0.15f);
    normalize(b, 0.85f);
    return b;
}

Buffer crowdBedLoop() {
    // Everything here is laid into a circular buffer, so the chatter and claps that cross
    // the end carry on at the start; the noise bed is cross-faded over its own start.
    const double len = 8.0;
    const size_t n = size_t(samplesOf(len));
    Rng rng(111);
    // Each layer is created with exactly n samples, the length of the loop, because mixWrapped()
    // folds its input round the end and the final sum indexes all of them up to n.
    Buffer chatter(n, 0.0f);
    for (int k = 0; k < 110; ++k) {
        CrowdVoice v;
        bool high = rng.chance(0.4f);
        v.duration = rng.range(0.6f, 2.2f);
        v.f0 = high ? rng.range(190, 290) : rng.range(95, 170);
        v.gain = rng.range(0.2f, 0.6f);
        v.rise = rng.range(-0.05f, 0.1f);
        v.fall = rng.range(-0.05f, 0.15f);
        v.attack = 0.08f, v.release = 0.15f;
        v.from = vowelA(high), v.to = vowelE(high);
        v.breath = rng.range(0.2f, 0.4f);
        v.vibratoDepth = 0.01f;
        v.syllableHz = rng.range(3.0f, 6.0f);
        v.seed = 3000 + uint64_t(k);
        // A voice may start anywhere in the 8 s, even right before the end.
        mixWrapped(chatter, renderVoice(v), long(samplesOf(rng.range(0.0f, float(len)))), 1);
    }
    normalize(chatter, 1);
    // A few held shouts stand out from the chatter. They are normalized apart from it, so their
    // level can be chosen independently in the final sum.
    Buffer shouts(n, 0.0f);
    for (int k = 0; k < 9; ++k) {
        CrowdVoice v;
        bool high = rng.chance(0.4f);
        v.duration = rng.range(0.35f, 0.8f);
        v.f0 = high ? rng.range(300, 420) : rng.range(170, 250);
        v.rise = 0.15f, v.fall = 0.1f, v.attack = 0.05f, v.release = 0.2f;
        v.from = vowelO(high), v.to = vowelA(high);
        v.seed = 4000 + uint64_t(k);
        mixWrapped(shouts, renderVoice(v), long(samplesOf(rng.range(0.0f, float(len)))),
                   rng.range(0.5f, 1.0f));
    }
    normalize(shouts, 1);
    Buffer claps(n, 0.0f);
    for (int k = 0; k < 26; ++k) {
        float centre = rng.range(900, 2400);
        Buffer clap = noiseBurst(
            0.05, 5000 + uint64_t(k), BT::BandPass, [=](float) { return centre; }, 1.4f,
            [](float t) { return attackDecay(t, 0.0008f, 0.011f); });
        mixWrapped(claps, clap, long(samplesOf(rng.range(0.0f, float(len)))), rng.range(0.3f, 1.0f));
    }
    normalize(claps, 1);
    // The bed: one extra second rendered, then folded over the start with an equal-power fade.
    const size_t fade = size_t(samplesOf(1.0));
    float swell = 1, swellTarget = 1;
    int countdown = 0;
    Rng drift(112);
    // Rendered one second longer than the loop: the fold below reads bedLong up to n + fade, so
    // the extra length must not be shorter than the fade.
    Buffer bedLong = roar(len + 1.0, 113, 650, 2600, [&](float) {
        if (--countdown <= 0) countdown = samplesOf(0.4), swellTarget = drift.range(0.75f, 1.0f);
        // The swell closes on its target with a time constant of 20000 samples, about 0.45 s,
        // while targets change every 0.4 s. The level therefore wanders gently and never jumps.
        swell += 0.00005f * (swellTarget - swell);
        return swell;
    });
    Buffer bed(bedLong.begin(), bedLong.begin() + long(n));
    // At i = 0 the result is bedLong[n], the very sample that follows the loop's last one, so the
    // seam is continuous. Halfway both weights are 0.707; their squares always add up to 1, which
    // keeps the noise equally loud throughout.
    for (size_t i = 0; i < fade; ++i) {
        float x = float(i) / float(fade);
        bed[i] = bed[i] * std::sin(x * kPi / 2) + bedLong[n + i] * std::cos(x * kPi / 2);
    }
    normalize(bed, 1);
    Buffer b(n, 0.0f);
    for (size_t i = 0; i < n; ++i)
        b[i] = bed[i] * 0.55f + chatter[i] * 0.8f + shouts[i] * 0.25f + claps[i] * 0.15f;
    // The loop variant of the reverb is used, and no fadeEdges() follows: fading the edges would
    // leave a dip in the sound at every repeat.
    addLoopReverb(b, Reverb(1.7f, 0.82f, 0.55f), 0.35f);
    normalize(b, 0.6f);
    return b;
}

Buffer wheelSpinSound() {
    // The wheel's ratchet: one tick each time a spoke passes the pointer, over a spin of five and
    // a half turns in 4 s that eases in and out as the wheel does, so the ticks speed up and slow.
    const double seconds = 4.0, turn = 5.5 * 360, spoke = 30;
    // The extra 0.1 s leaves room for the last tick to ring out after the wheel has stopped.
    Buffer b(size_t(samplesOf(seconds + 0.1)), 0.0f);
    Rng rng(83);
    // Rendered once and mixed in again for every spoke, so the ticks differ in loudness only.
    Buffer tick = layer(0.03, [&](float t) {
        return (std::sin(kTwoPi * 2300 * t) * 0.6f + rng.bipolar() * 0.4f) * attackDecay(t, 0.0004f, 0.006f);
    });
    double last = 0;
    for (int i = 0; i < samplesOf(seconds); ++i) {
        double u = double(i) / samplesOf(seconds);
        // The polynomial eases from 0 to 1 with no speed at either end, so the angle runs from 0
        // to 1980 degrees and is half way, at 990, after 2 s.
        double angle = turn * u * u * u * (u * (6 * u - 15) + 10);
        // A tick falls on the sample where the angle passes a multiple of 30 degrees. Even at full
        // speed, about 930 degrees per second, the angle moves far less than one spoke per sample,
        // so none is skipped.
        if (std::floor(angle / spoke) > std::floor(last / spoke)) {
            // Faster ticks are lighter, the last slow ones clack.
            float speed = float(30 * u * u * (u * (u - 2) + 1));
            // speed is the slope of the easing curve and peaks at 1.875 in the middle. There the
            // gain is about 0.56, and it rises towards 1 as the wheel slows.
            mixInto(b, tick, i, 0.55f + 0.45f * (1 - std::min(1.0f, speed / 1.9f)));
        }
        last = angle;
    }
    fadeEdges(b, 0, 0.05f);
    normalize(b, 0.7f);
    return b;
}

bool writeSounds(Output& out) {
    struct Clip {
        const char* path;
        Buffer (*make)();
    };
    // Each path has no extension, as Output::wav() adds it, and is paired with the function that
    // renders the clip when its turn comes.
    const Clip clips[] = {
        {"Sound/shoot", kickSound},
        {"Sound/goalkeeper_catch", catchSound},
        {"Sound/whistle", whistleSound},
        {"Sound/crowd_goal", crowdGoalSound},
        {"Sound/crowd_out", crowdOutSound},
        {"Sound/button", buttonSound},
        {"Sound/ball_hit_bar", barSound},
        {"Sound/ball_hit_net", netSound},
        {"Sound/ball_hit_player_wall", wallSound},
        {"Sound/ball_hit_goal_signal", goalSignalSound},
        {"Sound/ball_hit_goal_extra_signal", goalExtraSignalSound},
        {"Sound/BG_crowd", crowdBedLoop},
        {"Sound/BG_Football_Menu", menuMusicLoop},
        {"Sound/BG_Football_Fast", fastMusicLoop},
        {"Sound/wheel_spin", wheelSpinSound},
    };
    bool ok = true;
    // The call to wav() stands before ok in the expression, so a clip that fails does not keep the
    // remaining ones from being written; the result is still false.
    for (const Clip& c : clips)
        ok = out.wav(c.path, c.make()) && ok;
    return ok;
}

} // namespace assetgen
