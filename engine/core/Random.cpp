#include "engine/core/Random.h"

namespace topbin {

std::mt19937& Random::gen() {
    static std::mt19937 g(12345u);
    return g;
}

// Our own mapping rather than std distributions, so sequences match across standard libraries.
float Random::range(float a, float b) {
    double u = double(gen()()) / double(std::mt19937::max());
    return float(a + (double(b) - a) * u);
}

int Random::range(int a, int b) {
    if (b <= a) return a;
    uint64_t span = uint64_t(int64_t(b) - a);
    return int(a + int64_t(uint64_t(gen()()) % span));
}

} // namespace topbin
