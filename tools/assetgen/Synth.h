#pragma once
// Sound building blocks: mono float buffers at 44.1 kHz, filters, envelopes, a voice model for
// crowds and a plate reverb.

#include "Random.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace assetgen {

constexpr int kRate = 44100;
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2 * kPi;

using Buffer = std::vector<float>;

inline int samplesOf(double seconds) { return int(std::lround(seconds * kRate)); }
inline float midiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

/// Exponential decay with time constant `tau` seconds.
inline float decay(float t, float tau) { return t < 0 ? 0 : std::exp(-t / tau); }

/// Linear attack of `attack` seconds, then exponential decay with `tau`.
inline float attackDecay(float t, float attack, float tau) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

/// Attack, hold at 1, release; all in seconds; 0 outside.
inline float gate(float t, float attack, float hold, float release) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    t -= attack;
    if (t < hold) return 1;
    t -= hold;
    if (t < release) return 1 - t / release;
    return 0;
}

inline float smoothstep(float a, float b, float x) {
    float t = std::fmin(1.0f, std::fmax(0.0f, (x - a) / (b - a)));
    return t * t * (3 - 2 * t);
}

/// RBJ biquad. Coefficients may be reset every sample for sweeps.
class Biquad {
public:
    enum class Type { LowPass, HighPass, BandPass, Peak };
    Biquad() = default;
    Biquad(Type type, float freq, float q, float gainDb = 0) { set(type, freq, q, gainDb); }
    void set(Type type, float freq, float q, float gainDb = 0);
    float process(float x) {
        float y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }
    void reset() { z1_ = z2_ = 0; }

private:
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float z1_ = 0, z2_ = 0;
};

/// Zero-delay-feedback state variable filter: cheap to sweep, stable at any cutoff.
class Svf {
public:
    struct Out {
        float low, band, high;
    };
    Out process(float x, float cutoff, float q) {
        float g = std::tan(kPi * std::fmin(cutoff, kRate * 0.45f) / kRate);
        float k = 1.0f / q;
        float a1 = 1 / (1 + g * (g + k));
        float v3 = x - ic2_;
        float v1 = a1 * ic1_ + g * a1 * v3;
        float v2 = ic2_ + g * v1;
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        return {v2, v1, x - k * v1 - v2};
    }

private:
    float ic1_ = 0, ic2_ = 0;
};

/// Pink-ish noise (Paul Kellet's economy filter over white noise).
class PinkNoise {
public:
    explicit PinkNoise(uint64_t seed) : rng_(seed) {}
    float next() {
        float w = rng_.bipolar();
        b0_ = 0.99765f * b0_ + w * 0.0990460f;
        b1_ = 0.96300f * b1_ + w * 0.2965164f;
        b2_ = 0.57000f * b2_ + w * 1.0526913f;
        return (b0_ + b1_ + b2_ + w * 0.1848f) * 0.2f;
    }

private:
    Rng rng_;
    float b0_ = 0, b1_ = 0, b2_ = 0;
};

/// Band-limited sawtooth (polyBLEP), phase in cycles.
class Saw {
public:
    float next(float freq) {
        float dt = freq / kRate;
        float v = 2 * phase_ - 1 - blep(phase_, dt);
        phase_ += dt;
        if (phase_ >= 1) phase_ -= 1;
        return v;
    }
    void setPhase(float p) { phase_ = p; }

private:
    static float blep(float t, float dt) {
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1;
        }
        if (t > 1 - dt) {
            t = (t - 1) / dt;
            return t * t + t + t + 1;
        }
        return 0;
    }
    float phase_ = 0;
};

/// A sine oscillator that follows a changing frequency without clicks.
class Sine {
public:
    float next(float freq) {
        float v = std::sin(kTwoPi * phase_);
        phase_ += freq / kRate;
        phase_ -= std::floor(phase_);
        return v;
    }
    void setPhase(float p) { phase_ = p; }

private:
    float phase_ = 0;
};

/// Vowel formants (Hz) and their relative gains.
struct Vowel {
    float f1, f2, f3;
    float g1, g2, g3;
};
Vowel vowelA(bool high);
Vowel vowelE(bool high);
Vowel vowelO(bool high);
Vowel vowelU(bool high);
Vowel mixVowel(const Vowel& a, const Vowel& b, float t);

/// One shouting or talking voice: a glottal sawtooth with jitter and breath through three
/// formant filters. The caller drives pitch, loudness and vowel each sample.
class VoiceModel {
public:
    explicit VoiceModel(uint64_t seed) : rng_(seed), breath_(seed ^ 0x5555) {}
    float next(float f0, const Vowel& v, float breathiness);

private:
    Rng rng_;
    PinkNoise breath_;
    Saw glottis_;
    Svf f1_, f2_, f3_;
    Biquad tilt_{Biquad::Type::LowPass, 3500, 0.7f};
    float jitter_ = 0;
    int jitterCountdown_ = 0;
};

/// A stereo-less plate reverb after Dattorro's figure-of-eight tank, in mono.
class Reverb {
public:
    /// `size` scales the delay lines (1 = a mid hall), `decay` the tank feedback (0..0.95),
    /// `damping` the high-frequency loss per pass (0..1).
    Reverb(float size, float decay, float damping);
    float process(float x);

private:
    struct Delay {
        std::vector<float> line;
        size_t pos = 0;
        explicit Delay(size_t n = 1) : line(n > 0 ? n : 1, 0.0f) {}
        float read(size_t back) const { return line[(pos + line.size() - back % line.size()) % line.size()]; }
        float tap() const { return line[pos]; }
        void write(float v) {
            line[pos] = v;
            pos = (pos + 1) % line.size();
        }
    };
    struct Allpass {
        Delay d;
        float g;
        float process(float x) {
            float delayed = d.tap();
            float v = x + g * delayed;
            d.write(v);
            return delayed - g * v;
        }
    };
    Allpass in_[4];
    Allpass tankAp_[2];
    Delay tankDelay_[2];
    float damp_[2] = {0, 0};
    float decay_, damping_;
    float bandwidthState_ = 0;
};

/// Adds `src` scaled by `gain` into `dst` from sample `offset`, growing `dst` as needed.
void mixInto(Buffer& dst, const Buffer& src, int offset, float gain);
/// Adds into `dst` at `offset` modulo its size: a note that rings past the end of a loop
/// carries on at its start.
void mixWrapped(Buffer& dst, const Buffer& src, long offset, float gain);
/// Scales so that the largest absolute sample is `peak`.
void normalize(Buffer& b, float peak);
/// Short fades against clicks at the ends.
void fadeEdges(Buffer& b, float inSeconds, float outSeconds);
/// Runs `b` through the reverb and mixes `wet` of it back; `tail` seconds are appended.
void addReverb(Buffer& b, Reverb reverb, float wet, float tailSeconds);
/// The reverb of a loop as it sounds in the second of two passes, so that the tail of the
/// end rings into the start.
void addLoopReverb(Buffer& loop, Reverb reverb, float wet);
/// Gentle saturation that keeps the level under 1.
void softClip(Buffer& b, float drive);
float rms(const Buffer& b);

} // namespace assetgen
