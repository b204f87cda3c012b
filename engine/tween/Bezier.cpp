/*
 * Evaluates Bezier curves by blending neighbouring control points in a scratch copy, so the
 * caller's points stay unchanged.
 */
#include "engine/tween/Bezier.h"

#include <array>
#include <span>

namespace topbin {
namespace {

Vec3 casteljau(std::span<Vec3> p, float u) {
    // Each pass leaves one point fewer, ending in p[0]: 0, 10, 20 at u = 0.5 become 5, 15 and then
    // 10. The span must not be empty.
    for (size_t n = p.size(); n > 1; --n)
        for (size_t i = 0; i + 1 < n; ++i)
            p[i] = p[i] + (p[i + 1] - p[i]) * u;
    return p[0];
}

} // namespace

Vec3 Bezier::sample(const std::vector<Vec3>& control, float t, Ease ease) {
    if (control.empty()) return Vec3(0);
    // Every interpolation of one evaluation uses the same eased parameter.
    float u = evaluate(ease, t);
    std::array<Vec3, 8> local; // the game's curves have three points: no allocation
    if (control.size() <= local.size()) {
        std::copy(control.begin(), control.end(), local.begin());
        return casteljau(std::span(local.data(), control.size()), u);
    }
    std::vector<Vec3> scratch(control);
    return casteljau(scratch, u);
}

void Bezier::sample(const std::vector<Vec3>& control, int slices, Ease ease, std::vector<Vec3>& out) {
    out.clear();
    // Three slices give last = 4 and samples at t = 0, 0.25, 0.5, 0.75 and 1.
    int last = slices < 0 ? 1 : slices + 1;
    out.reserve(size_t(last) + 1);
    for (int k = 0; k <= last; ++k)
        out.push_back(sample(control, float(k) / float(last), ease));
}

} // namespace topbin
