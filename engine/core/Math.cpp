/*
 * Converts between Euler angles in degrees and quaternions, builds look rotations, and tests and
 * grows bounds. quatFromEuler() and eulerFromQuat() must agree on the order Y * X * Z, or a round
 * trip would change the rotation.
 */
#include "engine/core/Math.h"

#include <cmath>

namespace topbin {

Quat quatFromEuler(const Vec3& d) {
    Quat qx = glm::angleAxis(d.x * kDeg2Rad, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(d.y * kDeg2Rad, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(d.z * kDeg2Rad, Vec3(0, 0, 1));
    // Applied to a vector, the z turn acts first, then x, then y.
    return qy * qx * qz;
}

static float wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    // Adding 360 to a tiny negative such as -0.000001 rounds to 360 itself; this keeps the result
    // below 360.
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

Vec3 eulerFromQuat(const Quat& q) {
    // Matrix of R = Ry * Rx * Rz; m[col][row] in glm.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float sx = -m[2][1]; // row 1, col 2
    // Rounding can push the value just past 1, where asin() returns NaN.
    sx = glm::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold roll into yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {wrap360(x * kRad2Deg), wrap360(y * kRad2Deg), wrap360(z * kRad2Deg)};
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = normalizedOrZero(forward);
    if (f == Vec3(0)) return Quat(1, 0, 0, 0);
    Vec3 r = glm::cross(up, f);
    // When forward is parallel to up their cross product vanishes, so another axis stands in: Y,
    // or X if forward is itself close to vertical.
    if (sqrMagnitude(r) < 1e-12f) r = glm::cross(std::abs(f.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0), f);
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quat angleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

Vec3 normalizedOrZero(const Vec3& v) {
    float len = glm::length(v);
    return len > 0.00001f ? v / len : Vec3(0);
}

bool Bounds::contains(const Vec3& p) const {
    Vec3 mn = min(), mx = max();
    return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
}

void Bounds::encapsulate(const Vec3& p) {
    // A point already inside leaves both corners as they were.
    Vec3 mn = glm::min(min(), p), mx = glm::max(max(), p);
    *this = fromMinMax(mn, mx);
}

} // namespace topbin
