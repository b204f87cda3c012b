#pragma once
// The one global random generator; seeded by --seed so that runs repeat.

#include <cstdint>
#include <random>

namespace topbin {

class Random {
public:
    static void seed(uint32_t s) { gen().seed(s); }
    /// Uniform in [a, b], both ends included.
    static float range(float a, float b);
    /// Uniform in [a, b); returns a when b <= a.
    static int range(int a, int b);
    /// Uniform in [0, 1].
    static float value() { return range(0.0f, 1.0f); }

private:
    static std::mt19937& gen();
};

} // namespace topbin
