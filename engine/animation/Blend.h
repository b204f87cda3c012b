#pragma once
// Blending of bone rotations by a weight.

#include "engine/core/Math.h"

namespace topbin {

/// glm::slerp(a, b, t) along the shorter arc, without its acos and sin at the ends: most bones of
/// a playing clip blend at weight 1 (and the rest at 0).
inline Quat blendRotation(const Quat& a, const Quat& b, float t) {
    if (t <= 0) return a;
    if (t >= 1) return glm::dot(a, b) < 0 ? -b : b;
    return glm::slerp(a, b, t);
}

} // namespace topbin
