/*
 * Looks up a ray hit's object, transform and body through its collider at call time, so answers
 * can change after the cast, and registers the physics components by name.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Assert.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace topbin {

SceneObject* RaycastHit::gameObject() const {
    Collider* c = collider.get();
    return c ? &c->gameObject() : nullptr;
}

Transform& RaycastHit::transform() const {
    Collider* c = collider.get();
    // A missed ray cast resets the hit and leaves no collider, so test its result first.
    TOPBIN_ASSERT(c, "RaycastHit::transform() without a live collider");
    return c->transform();
}

RigidBody* RaycastHit::rigidbody() const {
    Collider* c = collider.get();
    // Null can also mean a miss or a destroyed collider, not just a static one.
    return c ? c->attachedRigidbody() : nullptr;
}

void registerPhysicsComponents() {
    auto& r = ComponentRegistry::instance();
    r.add<RigidBody>("RigidBody");
    r.add<SphereCollider>("SphereCollider");
    r.add<BoxCollider>("BoxCollider");
    r.add<CapsuleCollider>("CapsuleCollider");
}

} // namespace topbin
