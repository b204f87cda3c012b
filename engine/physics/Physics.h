#pragma once
// Scene queries against the physics world, and the layers they honour.

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace topbin {

class Collider;
class RigidBody;
class SceneObject;
class Transform;

constexpr int kDefaultLayer = 0;
/// Colliders on this layer are left out of ray casts that use the default mask.
constexpr int kIgnoreRaycastLayer = 2;
constexpr int kAllLayers = ~0;
constexpr int kDefaultRaycastLayers = kAllLayers & ~(1 << kIgnoreRaycastLayer);

struct RaycastHit {
    Vec3 point{0};      ///< world, metres
    Vec3 normal{0};     ///< unit surface normal at the hit, pointing out of the collider
    float distance = 0; ///< from the ray's origin, metres
    Ref<Collider> collider;

    /// The hit collider's object; nullptr for no hit or once it is destroyed.
    SceneObject* gameObject() const;
    /// The hit collider's transform; only with a live collider.
    Transform& transform() const;
    /// The body the hit collider belongs to, or nullptr for a static collider.
    RigidBody* rigidbody() const;
};

/// Registers RigidBody, SphereCollider, BoxCollider and CapsuleCollider with the component registry.
void registerPhysicsComponents();

} // namespace topbin
