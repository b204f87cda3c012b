#pragma once
// The base of the collider shapes: placement, trigger flag and physics material.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace topbin {

class PhysicsWorld;
class RigidBody;
struct ColliderProxy;

enum class ColliderShape { Sphere, Box, Capsule };

/// A collider's shape in its object's local space, before the object's scale.
struct ColliderGeometry {
    ColliderShape shape = ColliderShape::Box;
    Vec3 size{1};        ///< box: full edge lengths, metres
    float radius = 0.5f; ///< sphere, capsule: metres
    float height = 2;    ///< capsule: end to end, caps included, metres
    int direction = 1;   ///< capsule axis: 0 x, 1 y, 2 z
};

class Collider : public Component {
public:
    ~Collider() override;

    /// A trigger has no contact response (and sends no collision notices).
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool on);
    /// Offset of the shape in the object's local space, metres.
    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& c);
    /// 0 no bounce .. 1 full bounce; a contact uses the mean of both colliders' values.
    float bounciness() const { return bounciness_; }
    void setBounciness(float b);
    /// Coulomb friction; a contact uses the mean of both colliders' values.
    float friction() const { return friction_; }
    void setFriction(float f);

    /// The body this collider is part of, or nullptr when it is static (or not in the world).
    RigidBody* attachedRigidbody() const;

    virtual ColliderGeometry geometry() const = 0;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    /// The fields every collider has; called from each shape's describe().
    static void describeCollider(Fields& f);
    /// Tells the world that the geometry or the trigger flag changed.
    void changed();
    /// Tells the world that bounciness or friction changed.
    void materialChanged();

private:
    friend class PhysicsWorld;
    Vec3 center_{0};
    bool isTrigger_ = false;
    float bounciness_ = 0;
    float friction_ = 0.6f;
    ColliderProxy* proxy_ = nullptr;
    PhysicsWorld* world_ = nullptr;
};

} // namespace topbin
