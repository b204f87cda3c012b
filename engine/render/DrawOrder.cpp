#include "engine/render/DrawOrder.h"

#include <algorithm>
#include <cmath>

namespace topbin {

float nearestSurfaceDistance(const Bounds& box, const Vec3& eye) {
    const Vec3 d = glm::abs(eye - box.center) - box.extents; // per axis: > 0 outside that slab
    const Vec3 outside = glm::max(d, Vec3(0));
    if (outside != Vec3(0)) return glm::length(outside);
    return -std::max({d.x, d.y, d.z});
}

OpaqueOrder opaqueOrder(const Bounds& box, const Vec3& eye) {
    const float nearest = nearestSurfaceDistance(box, eye);
    if (box.contains(eye)) return {OpaqueOrder::AllRound, nearest, 0};
    // A slab at most a twentieth as thick as it is wide, whose top is below the eye.
    const float wide = std::max(box.extents.x, box.extents.z);
    if (box.max().y < eye.y && box.extents.y <= 0.05f * wide)
        return {OpaqueOrder::Ground, eye.y - box.max().y, nearest};
    return {OpaqueOrder::Standing, nearest, 0};
}

} // namespace topbin
