/*
 * Ties a collider to the physics world while it is enabled and passes its edits on. Enabling adds
 * it; disabling, destruction and the destructor each remove it if world_ is still set. Setters
 * store the value before notifying, and with no world they only store it.
 */
#include "engine/physics/Collider.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace topbin {

Collider::~Collider() {
    if (world_) world_->removeCollider(*this);
}

void Collider::describeCollider(Fields& f) {
    f.field("isTrigger", &Collider::isTrigger_);
    f.field("center", &Collider::center_);
    f.field("bounciness", &Collider::bounciness_);
    f.field("friction", &Collider::friction_);
}

void Collider::changed() {
    if (world_) world_->colliderChanged(*this);
}

// Bounciness and friction report here, the trigger flag and center through changed(), so the world
// can tell the two apart.
void Collider::materialChanged() {
    if (world_) world_->colliderMaterialChanged(*this);
}

void Collider::setIsTrigger(bool on) {
    isTrigger_ = on;
    changed();
}

void Collider::setCenter(const Vec3& c) {
    center_ = c;
    changed();
}

void Collider::setBounciness(float b) {
    bounciness_ = b;
    materialChanged();
}

void Collider::setFriction(float f) {
    friction_ = f;
    materialChanged();
}

RigidBody* Collider::attachedRigidbody() const {
    // Without a proxy the answer is null, even under an enabled body.
    if (!proxy_) return nullptr;
    // The same rule the world applies when it next rebuilds: the nearest enabled body above.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().getComponent<RigidBody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

void Collider::onEnable() { physics().addCollider(*this); }

void Collider::onDisable() {
    if (world_) world_->removeCollider(*this);
}

void Collider::onDestroy() {
    if (world_) world_->removeCollider(*this);
}

} // namespace topbin
