#pragma once
// What a collision-enter notice carries: the other object, its body and the contact points.

#include "engine/core/Math.h"

#include <array>
#include <string>

namespace topbin {

class SceneObject;
class Component;
class Transform;

struct ContactPoint {
    Vec3 point{0};  ///< world position, metres
    Vec3 normal{0}; ///< from the other body towards this one
    float separation = 0;
};

struct Collision {
    static constexpr int kMaxContacts = 4;

    SceneObject* gameObject = nullptr; ///< the other object (valid during the notice only)
    Component* collider = nullptr;     ///< the other collider
    Component* rigidbody = nullptr;    ///< the other body, or nullptr for a static collider
    Vec3 relativeVelocity{0};          ///< m/s
    std::array<ContactPoint, kMaxContacts> contacts{};
    int contactCount = 0;

    const std::string& tag() const;
    Transform& transform() const;
    const ContactPoint& contact(int i) const { return contacts[size_t(i)]; }
};

} // namespace topbin
