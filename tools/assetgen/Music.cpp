// The two menu loops: drums, bass, a pad and a lead, composed on a beat grid and laid into a
// circular buffer one loop long, so that notes and echoes ringing past the end continue at
// the start and the loop has no seam.

#include "Sounds.h"

#include <algorithm>
#include <functional>

namespace assetgen {
namespace {

using BT = Biquad::Type;

// Calls f exactly once per sample, in time order. The instruments depend on this, because their
// oscillators, filters and random generators carry state from one call to the next.
Buffer render(double seconds, const std::function<float(float)>& f) {
    Buffer b(size_t(samplesOf(seconds)));
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = f(float(i) / kRate);
    return b;
}

// ---- instruments ----

Buffer kickDrum() {
    // The generator has a fixed seed, so every kick is the same sound.
    Sine s;
    Rng rng(1);
    Biquad hp(BT::HighPass, 3000, 0.7f);
    return render(0.35, [&](float t) {
        // The pitch starts near 161 Hz and drops quickly towards 46 Hz, which gives the thump.
        float body = s.next(46 + 115 * decay(t, 0.028f)) * attackDecay(t, 0.001f, 0.13f);
        float click = hp.process(rng.bipolar()) * attackDecay(t, 0.0003f, 0.0008f) * 0.4f;
        // Dividing by tanh(1.6) brings a full-scale body back to 1 after the saturation. The click
        // is added afterwards, so it stays undistorted.
        return std::tanh(1.6f * body) / std::tanh(1.6f) + click;
    });
}

Buffer clapDrum(uint64_t seed) {
    Rng rng(seed);
    Biquad bp(BT::BandPass, 1400, 0.9f), bright(BT::HighPass, 4500, 0.7f);
    Sine tone;
    return render(0.3, [&](float t) {
        // Three quick hands and the room after them.
        float env = 0;
        // Each burst is the same envelope started 11 ms after the one before.
        for (float at : {0.0f, 0.011f, 0.022f})
            env += attackDecay(t - at, 0.0005f, 0.007f);
        env += 0.6f * attackDecay(t - 0.03f, 0.001f, 0.08f);
        // One noise value feeds both filters, so the body and the bright edge belong to the same
        // hit.
        float n = rng.bipolar();
        return bp.process(n) * env * 1.6f + bright.process(n) * attackDecay(t, 0.001f, 0.04f) * 0.25f +
               tone.next(185) * attackDecay(t, 0.001f, 0.04f) * 0.3f;
    });
}

Buffer hat(uint64_t seed, float tau) {
    Rng rng(seed);
    Biquad hp(BT::HighPass, 7500, 0.8f), peak(BT::Peak, 10000, 1.5f, 6);
    // The length follows the decay time: 0.025 gives 0.15 s, and the open hat's 0.12 gives 0.72 s,
    // longer than an eighth note at either tempo.
    return render(tau * 6, [&](float t) {
        return peak.process(hp.process(rng.bipolar())) * attackDecay(t, 0.0005f, tau);
    });
}

Buffer snareRoll(uint64_t seed) { // a single snare hit for fills
    Rng rng(seed);
    Biquad bp(BT::BandPass, 2500, 0.7f);
    Sine tone;
    return render(0.2, [&](float t) {
        return bp.process(rng.bipolar()) * attackDecay(t, 0.0008f, 0.06f) * 1.4f +
               tone.next(200) * attackDecay(t, 0.001f, 0.04f) * 0.5f;
    });
}

Buffer bassNote(float midi, float seconds) {
    Saw saw;
    Sine sub;
    Svf f;
    float hz = midiToHz(midi);
    // The extra 0.06 s leaves room for the release after the held part. Without it the note would
    // be cut off with a click.
    return render(seconds + 0.06, [&](float t) {
        float cutoff = 220 + 1500 * decay(t, 0.07f);
        float v = f.process(0.7f * saw.next(hz), cutoff, 1.3f).low + 0.6f * sub.next(hz);
        // The hold is kept at zero or above for notes shorter than 0.02 s.
        return v * gate(t, 0.004f, std::max(0.0f, seconds - 0.02f), 0.05f);
    });
}

Buffer leadNote(float midi, float seconds) {
    Saw a, b;
    Sine s;
    Svf f;
    float hz = midiToHz(midi);
    // The saws are detuned by 0.35 percent down and up for width, with a sine an octave above. The
    // extra 0.3 s is five times the 0.06 s release constant, enough for the tail to die away.
    return render(seconds + 0.3, [&](float t) {
        float cutoff = 1100 + 4200 * decay(t, 0.11f);
        float osc = 0.45f * (a.next(hz * 0.9965f) + b.next(hz * 1.0035f)) + 0.3f * s.next(hz * 2);
        float held = t < seconds ? 1.0f : decay(t - seconds, 0.06f);
        return f.process(osc, cutoff, 0.9f).low * attackDecay(t, 0.004f, 0.5f) * held * 0.9f;
    });
}

Buffer marimba(float midi) {
    float hz = midiToHz(midi);
    // The partials are computed directly from t, which works because the pitch is constant. The
    // higher ones fade sooner, leaving a nearly pure tone after the strike.
    return render(0.6, [&](float t) {
        return attackDecay(t, 0.0015f, 0.22f) *
               (std::sin(kTwoPi * hz * t) + 0.3f * std::sin(kTwoPi * 3.93f * hz * t) * decay(t, 0.05f) +
                0.1f * std::sin(kTwoPi * 9.8f * hz * t) * decay(t, 0.015f));
    });
}

Buffer padChord(const std::vector<float>& notes, float seconds) {
    Buffer out;
    int k = 0;
    for (float n : notes) {
        Saw a, b;
        // Every saw starts at a different phase, so the voices do not all jump together at the
        // start of the chord.
        a.setPhase(0.13f * float(k)), b.setPhase(0.57f + 0.21f * float(k));
        Svf f;
        float hz = midiToHz(n);
        ++k;
        // The extra 0.35 s is the release, which overlaps the attack of the next chord so that the
        // pad does not drop out between bars.
        Buffer v = render(seconds + 0.35, [&](float t) {
            float s = 0.5f * (a.next(hz * 0.996f) + b.next(hz * 1.004f));
            return f.process(s, 1300 + 300 * std::sin(kTwoPi * 0.25f * t), 0.7f).low *
                   gate(t, 0.09f, seconds - 0.09f, 0.35f);
        });
        mixInto(out, v, 0, 1);
    }
    return out;
}

// ---- arrangement ----

struct Song {
    float bpm;
    int bars;
    // Four beats to the bar: 4 bars at 100 BPM last 9.6 s, and 8 bars at 160 BPM last 12 s.
    size_t samples() const { return size_t(samplesOf(double(bars) * 4 * 60 / bpm)); }
    // Beats count from the start of the loop, not the bar. Each position is worked out afresh, so
    // rounding does not build up along the song.
    long at(float beat) const { return long(samplesOf(double(beat) * 60 / bpm)); }
    float beats(float n) const { return n * 60 / bpm; } // seconds
};

/// Sidechain: the pad and bass dip under every kick, which makes the groove breathe. The dip
/// starts with a short ramp, so that it never clicks.
void duck(Buffer& bus, const Song& song, const std::vector<float>& kickBeats, float depth) {
    const long n = long(bus.size());
    std::vector<long> hits;
    for (float b : kickBeats)
        hits.push_back(song.at(b));
    for (long i = 0; i < n; ++i) {
        float dip = 0;
        for (long h : hits) {
            // With a loop of 100 samples and a kick at 90, sample 5 is 15 after the kick, so a
            // late kick still ducks the start. Sample 89 counts as 99 after it, not as just before
            // it.
            float since = float((i - h + n) % n) / kRate; // across the loop's end
            // Taking the strongest dip rather than the sum keeps close kicks from pushing the gain
            // too low.
            dip = std::max(dip, attackDecay(since, 0.004f, 0.11f));
        }
        bus[size_t(i)] *= 1 - depth * dip;
    }
}

// One loop-long track per instrument group. All must have the length of song.samples(), because
// master reads them with one shared index.
struct Bus {
    Buffer drums, bass, pad, lead, arp;
    explicit Bus(size_t n) : drums(n, 0.0f), bass(n, 0.0f), pad(n, 0.0f), lead(n, 0.0f), arp(n, 0.0f) {}
};

// Changes the tracks in place. The gains go by position: drums, bass, pad, lead, arp. Ducking
// comes before the levelling to a peak of 1, so the gains set the balance whatever number of notes
// a track holds.
Buffer master(Bus& bus, const Song& song, const std::vector<float>& kicks, float gains[5]) {
    duck(bus.bass, song, kicks, 0.35f);
    duck(bus.pad, song, kicks, 0.55f);
    for (Buffer* b : {&bus.drums, &bus.bass, &bus.pad, &bus.lead, &bus.arp})
        normalize(*b, 1);
    size_t n = song.samples();
    Buffer send(n, 0.0f), out(n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        // Drums and bass go straight to the output and stay dry. The other three reach it only
        // through the reverb and echo below.
        send[i] = bus.pad[i] * gains[2] + bus.lead[i] * gains[3] + bus.arp[i] * gains[4];
        out[i] = bus.drums[i] * gains[0] + bus.bass[i] * gains[1];
    }
    Buffer wet = send;
    addLoopReverb(wet, Reverb(1.3f, 0.7f, 0.45f), 0.35f);
    // A short echo on the lead side, a dotted eighth behind, fed back twice.
    size_t echo = size_t(samplesOf(song.beats(0.75f)));
    for (size_t i = 0; i < n; ++i)
        out[i] += wet[i] + 0.22f * send[(i + n - echo) % n] + 0.08f * send[(i + 2 * n - 2 * echo) % n];
    softClip(out, 1.3f);
    // The clipping changes the peak, so the final level is set after it.
    normalize(out, 0.7f);
    return out;
}

} // namespace

Buffer menuMusicLoop() {
    // 100 BPM in G major, four bars of G - D/F# - Em - C with a plucked lead.
    const Song song{100, 4};
    Bus bus(song.samples());
    // Gathered once and used twice: to place the drum and, in master, to time the ducking.
    std::vector<float> kicks;
    for (int bar = 0; bar < song.bars; ++bar) {
        float b0 = float(bar * 4);
        for (float k : {0.0f, 2.0f})
            kicks.push_back(b0 + k);
        if (bar % 2 == 1) kicks.push_back(b0 + 2.5f);
        for (float c : {1.0f, 3.0f})
            mixWrapped(bus.drums, clapDrum(uint64_t(bar * 10 + int(c))), song.at(b0 + c), 0.75f);
        // Eighth-note hats, with the off-beats louder than the beats and the last one left open to
        // lead into the next bar. Each hit has its own seed, so the noise does not repeat audibly.
        for (int e = 0; e < 8; ++e) {
            bool open = e == 7;
            mixWrapped(bus.drums, hat(uint64_t(100 + bar * 8 + e), open ? 0.12f : 0.025f),
                       song.at(b0 + 0.5f * float(e)), open ? 0.3f : (e % 2 ? 0.28f : 0.18f));
        }
    }
    for (float k : kicks)
        mixWrapped(bus.drums, kickDrum(), song.at(k), 1.0f);

    const float roots[4] = {43, 42, 40, 36}; // G2, F#2, E2, C2
    const float offsets[8] = {0, 0, 12, 0, 7, 0, 12, 7};
    // Inversions are chosen so that no voice moves more than three semitones from one bar to the
    // next within the loop.
    const std::vector<std::vector<float>> chords = {{55, 59, 62}, {54, 57, 62}, {52, 55, 59}, {52, 55, 60}};
    for (int bar = 0; bar < song.bars; ++bar) {
        float b0 = float(bar * 4);
        float root = bar == 1 ? 38 : roots[bar]; // D2 under D/F# on the strong beats
        for (int e = 0; e < 8; ++e) {
            // The second bar therefore plays 42, 38, 50, 38, 45, 38, 50, 45: the chord's third
            // first, then the pattern on its root.
            float note = (bar == 1 && e == 0) ? 42 : root + offsets[e];
            mixWrapped(bus.bass, bassNote(note, song.beats(0.42f)), song.at(b0 + 0.5f * float(e)), 1);
        }
        mixWrapped(bus.pad, padChord(chords[size_t(bar)], song.beats(4)), song.at(b0), 1);
        // Marimba on the off-beats: two chord tones an octave up.
        for (int q = 0; q < 4; ++q)
            for (size_t t = 0; t < 2; ++t)
                mixWrapped(bus.arp, marimba(chords[size_t(bar)][(size_t(q) + t) % 3] + 12),
                           song.at(b0 + float(q) + 0.5f), 0.8f);
    }
    // Beat and length are in beats from the start of the loop, and midi is the note number.
    struct Note {
        float beat, length, midi;
    };
    const Note melody[] = {
        {0, 0.5f, 71},     {0.5f, 0.5f, 74},  {1, 1, 79},       {2, 0.5f, 78},     {2.5f, 0.5f, 74},
        {3, 1, 71},        {4, 0.5f, 69},     {4.5f, 0.5f, 74}, {5, 1, 78},        {6, 0.5f, 76},
        {6.5f, 0.5f, 74},  {7, 1, 69},        {8, 0.5f, 67},    {8.5f, 0.5f, 71},  {9, 1, 76},
        {10, 0.5f, 74},    {10.5f, 0.5f, 71}, {11, 0.5f, 67},   {11.5f, 0.5f, 69}, {12, 0.5f, 72},
        {12.5f, 0.5f, 76}, {13, 1, 79},       {14, 0.5f, 81},   {14.5f, 0.5f, 79}, {15, 1, 74},
    };
    // Notes are held for 90 percent of their written length, so repeated ones stay separate.
    for (const Note& n : melody)
        mixWrapped(bus.lead, leadNote(n.midi, song.beats(n.length) * 0.9f), song.at(n.beat), 1);
    float gains[5] = {0.85f, 0.6f, 0.28f, 0.5f, 0.22f};
    return master(bus, song, kicks, gains);
}

Buffer fastMusicLoop() {
    // 160 BPM in A minor, eight bars of Am - F - C - G twice, four on the floor, rolling bass
    // and a riff that climbs the second time round.
    const Song song{160, 8};
    Bus bus(song.samples());
    std::vector<float> kicks;
    for (int bar = 0; bar < song.bars; ++bar) {
        float b0 = float(bar * 4);
        for (int k = 0; k < 4; ++k)
            kicks.push_back(b0 + float(k));
        for (float c : {1.0f, 3.0f})
            mixWrapped(bus.drums, clapDrum(uint64_t(200 + bar * 10 + int(c))), song.at(b0 + c), 0.8f);
        for (int s = 0; s < 16; ++s) {
            bool offbeat = s % 4 == 2;
            mixWrapped(bus.drums, hat(uint64_t(300 + bar * 16 + s), offbeat ? 0.07f : 0.018f),
                       song.at(b0 + 0.25f * float(s)), offbeat ? 0.4f : 0.12f);
        }
        // The run covers the last two beats in sixteenths, rising in level from 0.25 to 0.81.
        if (bar == song.bars - 1) // a snare run into the top of the loop
            for (int s = 0; s < 8; ++s)
                mixWrapped(bus.drums, snareRoll(uint64_t(400 + s)), song.at(b0 + 2 + 0.25f * float(s)),
                           0.25f + 0.08f * float(s));
    }
    for (float k : kicks)
        mixWrapped(bus.drums, kickDrum(), song.at(k), 1.0f);

    const float roots[4] = {45, 41, 36, 43}; // A2, F2, C2, G2
    const std::vector<std::vector<float>> chords = {{57, 60, 64}, {57, 60, 65}, {55, 60, 64}, {55, 59, 62}};
    for (int bar = 0; bar < song.bars; ++bar) {
        float b0 = float(bar * 4);
        // The four chords repeat, so bars 4 to 7 reuse the roots and chords of bars 0 to 3.
        float root = roots[bar % 4];
        for (int e = 0; e < 8; ++e)
            mixWrapped(bus.bass, bassNote(root + (e % 2 ? 12.0f : 0.0f), song.beats(0.4f)),
                       song.at(b0 + 0.5f * float(e)), 1);
        mixWrapped(bus.pad, padChord(chords[size_t(bar % 4)], song.beats(4)), song.at(b0), 1);
        if (bar >= 4) // sixteenth-note arpeggio lifts the second half
            for (int s = 0; s < 16; ++s) {
                const auto& ch = chords[size_t(bar % 4)];
                // Three chord tones, then the same three an octave higher. Over the first chord
                // this gives 69, 72, 76, 81, 84, 88 and starts again, with the third climb cut
                // short by the bar's end.
                float note = ch[size_t(s % 3)] + 12 + (s % 6 >= 3 ? 12.0f : 0.0f);
                mixWrapped(bus.arp, marimba(note), song.at(b0 + 0.25f * float(s)), s % 4 == 0 ? 0.9f : 0.6f);
            }
    }
    // Eighth notes per bar; 0 holds the previous note, -1 rests.
    const int riff[8][8] = {
        {69, 0, 72, 0, 76, 74, 72, 76}, {69, 0, 72, 0, 77, 76, 72, 69}, {67, 0, 72, 0, 76, 74, 72, 79},
        {74, 0, 67, 0, 71, 72, 74, -1}, {76, 0, 81, 0, 79, 76, 72, 76}, {77, 0, 81, 0, 79, 77, 76, 72},
        {76, 0, 79, 0, 84, 83, 79, 76}, {74, 71, 67, 71, 74, 0, 0, -1},
    };
    for (int bar = 0; bar < 8; ++bar)
        for (int e = 0; e < 8; ++e) {
            int note = riff[bar][e];
            // A 0 was already counted into the note before it, and -1 leaves silence.
            if (note <= 0) continue;
            int len = 1;
            // Count the holds after the note: 74, 0, 0, -1 lasts three eighths. Counting stops at
            // the end of the bar, so a note cannot be held across a bar line.
            while (e + len < 8 && riff[bar][e + len] == 0)
                ++len;
            mixWrapped(bus.lead, leadNote(float(note), song.beats(0.5f * float(len)) * 0.85f),
                       song.at(float(bar * 4) + 0.5f * float(e)), 1);
        }
    float gains[5] = {0.9f, 0.65f, 0.22f, 0.48f, 0.2f};
    return master(bus, song, kicks, gains);
}

} // namespace assetgen
