#pragma once
// Blending of bone rotations by a weight.

#include "engine/core/Math.h"

#include <cmath>

namespace topbin {

/// Above this |dot|, two rotations are less than 4 degrees apart.
inline constexpr float kNearKeys = 0.9995f;

/// glm::slerp(a, b, t) along the shorter arc, without its acos and sin at the ends: most bones of
/// a playing clip blend at weight 1 (and the rest at 0).
inline Quat blendRotation(const Quat& a, const Quat& b, float t) {
    if (t <= 0) return a;
    if (t >= 1) return glm::dot(a, b) < 0 ? -b : b;
    return glm::slerp(a, b, t);
}

/// glm::slerp(a, b, t) along the shorter arc; between keys a few degrees apart, the normalised
/// chord, which strays from the arc by about a millionth of a radian at most there.
inline Quat slerpBetweenKeys(const Quat& a, const Quat& b, float t) {
    const float d = glm::dot(a, b);
    if (std::abs(d) < kNearKeys) return glm::slerp(a, b, t);
    const Quat z = d < 0 ? -b : b;
    return glm::normalize(a * (1 - t) + z * t);
}

} // namespace topbin
