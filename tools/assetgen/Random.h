#pragma once
// A small seeded generator and tileable value noise. Our own, not <random>'s distributions,
// whose output differs between standard libraries: the assets must come out byte for byte
// the same on every machine.

#include <cmath>
#include <cstdint>

namespace assetgen {

class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}

    uint64_t next() {
        // splitmix64
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// [0, 1)
    float uniform() { return float(next() >> 40) * (1.0f / 16777216.0f); }
    /// [a, b)
    float range(float a, float b) { return a + (b - a) * uniform(); }
    /// [0, n)
    int below(int n) { return int(next() % uint64_t(n)); }
    /// [-1, 1)
    float bipolar() { return uniform() * 2.0f - 1.0f; }
    bool chance(float p) { return uniform() < p; }

private:
    uint64_t state_;
};

/// A hash of integer coordinates to [0, 1).
inline float hash2(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return float(h & 0xFFFFFFu) * (1.0f / 16777216.0f);
}

/// Value noise with smooth interpolation, periodic in x with `periodX` cells and in y with
/// `periodY` cells, so that textures built from it tile.
inline float valueNoise(float x, float y, int periodX, int periodY, uint32_t seed) {
    float fx = std::floor(x), fy = std::floor(y);
    int ix = int(fx), iy = int(fy);
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto wrap = [](int v, int p) { return ((v % p) + p) % p; };
    int x0 = wrap(ix, periodX), x1 = wrap(ix + 1, periodX);
    int y0 = wrap(iy, periodY), y1 = wrap(iy + 1, periodY);
    float a = hash2(x0, y0, seed), b = hash2(x1, y0, seed);
    float c = hash2(x0, y1, seed), d = hash2(x1, y1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

/// Fractal sum of value noise over `octaves`, in [0, 1); the period doubles with each octave.
inline float fbm(float x, float y, int periodX, int periodY, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * valueNoise(x, y, periodX, periodY, seed + uint32_t(o) * 101u);
        norm += amp;
        x *= 2;
        y *= 2;
        periodX *= 2;
        periodY *= 2;
        amp *= 0.5f;
    }
    return sum / norm;
}

} // namespace assetgen
