#pragma once
// Vector types and the world's conventions: metres, y up, z forward (towards the goal).
// Euler angles are degrees and compose as yaw * pitch * roll (z first, then x, then y).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace topbin {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

constexpr float kDeg2Rad = 0.017453292f;
constexpr float kRad2Deg = 57.29578f;

/// Rotation from Euler angles in degrees: about z, then x, then y.
Quat quatFromEuler(const Vec3& degrees);
/// Euler angles in degrees (each in [0, 360)) of a rotation, inverse of quatFromEuler.
Vec3 eulerFromQuat(const Quat& q);
/// Rotation whose forward (+z) axis is `forward` and whose up is as close to `up` as possible.
Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
/// Axis-angle rotation, angle in degrees.
Quat angleAxis(float degrees, const Vec3& axis);

inline float sqrMagnitude(const Vec3& v) { return glm::dot(v, v); }
inline float magnitude(const Vec3& v) { return glm::length(v); }
/// Unit vector, or zero for vectors shorter than 1e-5.
Vec3 normalizedOrZero(const Vec3& v);

/// Axis-aligned box in world space.
struct Bounds {
    Vec3 center{0};
    Vec3 extents{0}; ///< half size
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    /// Inclusive on the faces.
    bool contains(const Vec3& p) const;
    void encapsulate(const Vec3& p);
    static Bounds fromMinMax(const Vec3& mn, const Vec3& mx) { return {(mn + mx) * 0.5f, (mx - mn) * 0.5f}; }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1}; ///< unit length
    Vec3 at(float d) const { return origin + direction * d; }
};

} // namespace topbin
