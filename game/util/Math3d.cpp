/*
 * Scales a vector to a length, and uses that to step along a line as far as a plane.
 */
#include "game/util/Math3d.h"

namespace topbin {

Vec3 Math3d::SetVectorLength(Vec3 vector, float size) {
    float len = glm::length(vector);
    if (len > 0.00001f) return (vector / len) * size;
    return Vec3(0);
}

bool Math3d::LinePlaneIntersection(Vec3& intersection, Vec3 linePoint, Vec3 lineVec, Vec3 planeNormal,
                                   Vec3 planePoint) {
    intersection = Vec3(0);
    float den = glm::dot(lineVec, planeNormal);
    if (den == 0.0f) return false;
    float t = glm::dot(planePoint - linePoint, planeNormal) / den;
    // A negative t steps backwards. From the origin along (0, 0, 1) to the plane z = 5, t is 5.
    intersection = linePoint + SetVectorLength(lineVec, t);
    return true;
}

} // namespace topbin
