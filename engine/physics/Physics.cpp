#include "engine/physics/Physics.h"

#include "engine/Engine.h"
#include "engine/core/Assert.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace topbin {

SceneObject* RaycastHit::gameObject() const {
    Collider* c = collider.get();
    return c ? &c->gameObject() : nullptr;
}

Transform& RaycastHit::transform() const {
    Collider* c = collider.get();
    TOPBIN_ASSERT(c, "RaycastHit::transform() without a live collider");
    return c->transform();
}

RigidBody* RaycastHit::rigidbody() const {
    Collider* c = collider.get();
    return c ? c->attachedRigidbody() : nullptr;
}

bool Physics::raycast(const Ray& ray, float maxDistance, RaycastHit& out, int layerMask) {
    if (!Engine::exists()) {
        out = RaycastHit{};
        return false;
    }
    return Engine::current().physics().raycast(ray, maxDistance, out, layerMask);
}

Vec3 Physics::gravity() {
    return Engine::exists() ? Engine::current().physics().gravity() : Vec3(0, -9.81f, 0);
}

void Physics::setGravity(const Vec3& g) {
    if (Engine::exists()) Engine::current().physics().setGravity(g);
}

void registerPhysicsComponents() {
    auto& r = ComponentRegistry::instance();
    r.add<RigidBody>("RigidBody");
    r.add<SphereCollider>("SphereCollider");
    r.add<BoxCollider>("BoxCollider");
    r.add<CapsuleCollider>("CapsuleCollider");
}

} // namespace topbin
