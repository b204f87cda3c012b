/*
 * Supplies the out-of-line half of the sound toolkit: filter coefficients, vowel data, a voice, a
 * reverb and the operations that mix and finish whole buffers. The voice and the reverb work one
 * sample at a time and carry state between calls, so samples must be fed in playing order. The
 * buffer functions edit their target in place, and only mixInto and addReverb can lengthen it.
 */
#include "Synth.h"

#include <algorithm>

namespace assetgen {

// Leaves the delay state z1_ and z2_ alone, so a sweep can call it between samples without
// restarting the filter. The frequency is held between 10 Hz and 19845 Hz, below half the sample
// rate; q must not be zero, and gainDb matters only to Peak.
void Biquad::set(Type type, float freq, float q, float gainDb) {
    freq = std::clamp(freq, 10.0f, kRate * 0.45f);
    float w0 = kTwoPi * freq / kRate;
    float cw = std::cos(w0), sw = std::sin(w0);
    float alpha = sw / (2 * q);
    float b0 = 0, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    switch (type) {
    case Type::LowPass:
        b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
        a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
        break;
    case Type::HighPass:
        b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
        a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
        break;
    case Type::BandPass: // unity gain at the centre
        b0 = alpha, b1 = 0, b2 = -alpha;
        a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
        break;
    case Type::Peak: {
        // This is the square root of the linear gain, since the centre gain works out as a * a: 12
        // dB gives a near 2 and a boost near 4.
        float a = std::pow(10.0f, gainDb / 40);
        b0 = 1 + alpha * a, b1 = -2 * cw, b2 = 1 - alpha * a;
        a0 = 1 + alpha / a, a1 = -2 * cw, a2 = 1 - alpha / a;
        break;
    }
    }
    // process() has no a0 term, so everything is divided by it here.
    b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0, a1_ = a1 / a0, a2_ = a2 / a0;
}

Vowel vowelA(bool high) {
    return high ? Vowel{850, 1220, 2810, 1, 0.5f, 0.25f} : Vowel{730, 1090, 2440, 1, 0.5f, 0.25f};
}
Vowel vowelE(bool high) {
    return high ? Vowel{610, 2330, 2990, 1, 0.4f, 0.3f} : Vowel{530, 1840, 2480, 1, 0.4f, 0.3f};
}
Vowel vowelO(bool high) {
    return high ? Vowel{590, 920, 2710, 1, 0.6f, 0.15f} : Vowel{570, 840, 2410, 1, 0.6f, 0.15f};
}
Vowel vowelU(bool high) {
    return high ? Vowel{370, 950, 2670, 1, 0.3f, 0.1f} : Vowel{300, 870, 2240, 1, 0.3f, 0.1f};
}

// t is not clamped: 0 gives a, 1 gives b, and values outside that range extrapolate.
Vowel mixVowel(const Vowel& a, const Vowel& b, float t) {
    auto m = [t](float x, float y) { return x + (y - x) * t; };
    return {m(a.f1, b.f1), m(a.f2, b.f2), m(a.f3, b.f3), m(a.g1, b.g1), m(a.g2, b.g2), m(a.g3, b.g3)};
}

float VoiceModel::next(float f0, const Vowel& v, float breathiness) {
    // A voice never holds a perfectly steady pitch; the wander is what makes a crowd of
    // oscillators sound like people.
    if (--jitterCountdown_ <= 0) {
        // The countdown starts at zero, so the very first sample already draws a pitch offset.
        jitterCountdown_ = 300 + rng_.below(500);
        jitter_ = rng_.bipolar() * 0.015f;
    }
    float source = tilt_.process(glottis_.next(f0 * (1 + jitter_))) * (1 - breathiness) +
                   breath_.next() * 2.5f * breathiness;
    auto band = [&](Svf& f, float freq, float bw) {
        // The band output peaks at q, so dividing by q brings each formant to unity gain and
        // leaves loudness to g1 to g3. At 730 Hz and 90 Hz wide, q is about 8.1.
        float q = freq / bw;
        return f.process(source, freq, q).band / q;
    };
    return v.g1 * band(f1_, v.f1, 90) + v.g2 * band(f2_, v.f2, 110) + v.g3 * band(f3_, v.f3, 150);
}

Reverb::Reverb(float size, float decay, float damping) : decay_(decay), damping_(damping) {
    // Lengths are in samples, with a floor of two however small the size; 6598 at size 1 is about
    // 150 ms.
    auto n = [size](float samples) { return size_t(std::max(2.0f, samples * size)); };
    const float inLengths[4] = {210, 158, 561, 410};
    const float inGains[4] = {0.75f, 0.75f, 0.625f, 0.625f};
    for (int i = 0; i < 4; ++i)
        in_[i] = Allpass{Delay(n(inLengths[i])), inGains[i]};
    tankAp_[0] = Allpass{Delay(n(996)), 0.7f};
    tankAp_[1] = Allpass{Delay(n(1345)), 0.7f};
    tankDelay_[0] = Delay(n(6598));
    tankDelay_[1] = Delay(n(4964));
}

float Reverb::process(float x) {
    bandwidthState_ += 0.75f * (x - bandwidthState_);
    float d = bandwidthState_;
    for (auto& a : in_)
        d = a.process(d);
    // Each half of the tank feeds the other: the figure of eight that makes the tail dense.
    float from1 = tankDelay_[1].tap(), from0 = tankDelay_[0].tap();
    // Both taps are taken before either delay is written, so each half receives the other's oldest
    // sample and the loop order does not matter.
    float feed[2] = {from1, from0};
    for (int i = 0; i < 2; ++i) {
        float v = tankAp_[i].process(d + decay_ * feed[i]);
        // Damping 0 passes v unchanged, while 1 would hold damp_ at zero and silence the tank.
        damp_[i] += (1 - damping_) * (v - damp_[i]);
        tankDelay_[i].write(damp_[i]);
    }
    size_t n0 = tankDelay_[0].line.size(), n1 = tankDelay_[1].line.size();
    float out = tankDelay_[0].read(n0 * 3 / 10 + 1) + tankDelay_[1].read(n1 * 6 / 10 + 1) -
                tankDelay_[0].read(n0 * 8 / 10 + 1) + tankDelay_[1].read(n1 / 7 + 1) -
                tankDelay_[1].read(n1 * 9 / 10 + 1);
    return out * 0.4f;
}

void mixInto(Buffer& dst, const Buffer& src, int offset, float gain) {
    if (offset < 0) offset = 0;
    if (dst.size() < src.size() + size_t(offset)) dst.resize(src.size() + size_t(offset), 0.0f);
    for (size_t i = 0; i < src.size(); ++i)
        dst[size_t(offset) + i] += src[i] * gain;
}

void mixWrapped(Buffer& dst, const Buffer& src, long offset, float gain) {
    long n = long(dst.size());
    if (n == 0) return;
    // The remainder of a negative number is negative in C++, so n is added first: offset -3 in a
    // loop of 10 starts at 7.
    long start = ((offset % n) + n) % n;
    for (size_t i = 0; i < src.size(); ++i)
        dst[size_t((start + long(i)) % n)] += src[i] * gain;
}

void normalize(Buffer& b, float peak) {
    float m = 0;
    for (float s : b)
        m = std::max(m, std::fabs(s));
    // A silent or empty buffer has no peak to divide by and stays as it is.
    if (m <= 0) return;
    float g = peak / m;
    for (float& s : b)
        s *= g;
}

void fadeEdges(Buffer& b, float inSeconds, float outSeconds) {
    size_t in = std::min(b.size(), size_t(samplesOf(inSeconds)));
    size_t out = std::min(b.size(), size_t(samplesOf(outSeconds)));
    for (size_t i = 0; i < in; ++i)
        b[i] *= float(i) / float(in);
    for (size_t i = 0; i < out; ++i)
        b[b.size() - 1 - i] *= float(i) / float(out);
}

// The reverb is taken by value, so the caller's copy keeps its state. The silence is appended
// first so that the loop below also renders the ringing tail.
void addReverb(Buffer& b, Reverb reverb, float wet, float tailSeconds) {
    b.resize(b.size() + size_t(samplesOf(tailSeconds)), 0.0f);
    for (float& s : b)
        s += wet * reverb.process(s);
}

void addLoopReverb(Buffer& loop, Reverb reverb, float wet) {
    for (float s : loop)
        reverb.process(s); // first pass: fill the tank with the loop's own end
    for (float& s : loop)
        s += wet * reverb.process(s);
}

void softClip(Buffer& b, float drive) {
    // Dividing by this maps an input of 1 back to 1; with drive 2, 0.5 rises to about 0.79. Drive
    // must not be zero.
    float norm = std::tanh(drive);
    for (float& s : b)
        s = std::tanh(s * drive) / norm;
}

float rms(const Buffer& b) {
    double sum = 0;
    for (float s : b)
        sum += double(s) * s;
    return b.empty() ? 0.0f : float(std::sqrt(sum / double(b.size())));
}

} // namespace assetgen
