#pragma once
// The Bullet world behind the rigid bodies and colliders of the live objects.
//
// Bodies and colliders join in onEnable and leave in onDisable/onDestroy. The colliders on a
// body's object and on its descendants make up that body's shape; a collider with no body
// above it is static. Changes to the set of members are applied lazily, before the next step
// or query, so a frame can add and remove components freely.

#include "engine/core/Math.h"
#include "engine/physics/Physics.h"

#include <memory>

namespace topbin {

class Collider;
class RigidBody;
struct RaycastHit;

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// One fixed step of `dt` seconds: pushes moved transforms into bodies, simulates, writes
    /// bodies back to transforms and delivers onCollisionEnter for pairs that began touching.
    void step(float dt);

    /// Closest hit along `ray` within `maxDistance` metres (at most 10 km) among the enabled
    /// colliders of active objects whose layer bit is set in `layerMask`. Triggers count; a
    /// collider the ray starts inside does not. False, and `out` cleared, when nothing is hit.
    bool raycast(const Ray& ray, float maxDistance, RaycastHit& out, int layerMask = kDefaultRaycastLayers);

    Vec3 gravity() const;
    void setGravity(const Vec3& g);

    /// Collision objects in the Bullet world after the last sync (bodies plus static colliders).
    int objectCount() const;
    /// Times Bullet's own simulation step from now on (off by default): benchmarks compare it
    /// with the whole frame.
    void setTimingSimulation(bool on);
    /// Seconds spent in Bullet's simulation step, and steps taken, while timing was on.
    double simulationSeconds() const;
    long simulationSteps() const;
    /// Bodies and colliders currently registered.
    int bodyCount() const;
    int colliderCount() const;

    // ---- called by the components ----
    void addBody(RigidBody& body);
    void removeBody(RigidBody& body);
    /// Mass, kinematic, gravity, CCD or rotation settings changed.
    void bodyChanged(RigidBody& body);
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    /// Geometry or trigger flag changed.
    void colliderChanged(Collider& collider);
    /// Bounciness or friction changed; contacts in progress go on.
    void colliderMaterialChanged(Collider& collider);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace topbin
