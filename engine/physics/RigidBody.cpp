/*
 * Keeps motion state in two places: the component's own fields and the Bullet body reached through
 * proxy_. Setters store the value in a field first, then pass it on through changed() or straight
 * to Bullet, while velocity reads prefer the live body. Forces and torques go to Bullet alone.
 * onEnable() asks the world to add the body; onDisable(), onDestroy() and the destructor ask it to
 * remove it. proxy_ and world_ are only tested here, not assigned, so the methods that use them
 * must cope with null.
 */
#include "engine/physics/RigidBody.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

namespace topbin {

// Covers a component destroyed while still registered, which would leave the world referring to a
// dead object.
RigidBody::~RigidBody() {
    if (world_) world_->removeBody(*this);
}

void RigidBody::describe(Fields& f) {
    f.field("mass", &RigidBody::mass_);
    f.field("drag", &RigidBody::drag_);
    f.field("angularDrag", &RigidBody::angularDrag_);
    f.field("useGravity", &RigidBody::useGravity_);
    f.field("isKinematic", &RigidBody::isKinematic_);
    f.field("continuous", &RigidBody::continuous_);
    f.field("freezeRotation", &RigidBody::freezeRotation_);
    f.field("maxAngularVelocity", &RigidBody::maxAngularVelocity_);
}

void RigidBody::changed() {
    if (world_) world_->bodyChanged(*this);
}

void RigidBody::setMass(float kg) {
    mass_ = kg;
    changed();
}

void RigidBody::setUseGravity(bool on) {
    useGravity_ = on;
    changed();
}

void RigidBody::setIsKinematic(bool on) {
    isKinematic_ = on;
    changed();
}

void RigidBody::setContinuous(bool on) {
    continuous_ = on;
    changed();
}

// Spin is cleared in both the field and Bullet before the world hears of the change. While the
// flag stays set, setAngularVelocity() stores zero whatever it is given and addTorque() returns
// early.
void RigidBody::setFreezeRotation(bool on) {
    freezeRotation_ = on;
    if (on) setAngularVelocity(Vec3(0));
    changed();
}

Vec3 RigidBody::velocity() const { return proxy_ ? toVec(proxy_->rb->getLinearVelocity()) : velocity_; }

// The field is written even without a proxy, so velocity() can return it later. A zero velocity
// does not wake a sleeping body.
void RigidBody::setVelocity(const Vec3& v) {
    velocity_ = v;
    if (!proxy_) return;
    proxy_->rb->setLinearVelocity(toBt(v));
    if (v != Vec3(0)) proxy_->rb->activate(true);
}

Vec3 RigidBody::angularVelocity() const {
    return proxy_ ? toVec(proxy_->rb->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::setAngularVelocity(const Vec3& w) {
    angularVelocity_ = freezeRotation_ ? Vec3(0) : w;
    if (!proxy_) return;
    proxy_->rb->setAngularVelocity(toBt(angularVelocity_));
    if (angularVelocity_ != Vec3(0)) proxy_->rb->activate(true);
}

// Equal versions mean the transform is unchanged since the version recorded in the proxy, so
// Bullet's pose is current. If writtenVersion is 12 and version() gives 13, the transform wins.
Vec3 RigidBody::position() const {
    if (proxy_ && proxy_->inWorld && transform().version() == proxy_->writtenVersion)
        return toVec(proxy_->rb->getWorldTransform().getOrigin());
    return transform().position();
}

Quat RigidBody::rotation() const {
    if (proxy_ && proxy_->inWorld && transform().version() == proxy_->writtenVersion)
        return toQuat(proxy_->rb->getWorldTransform().getRotation());
    return transform().rotation();
}

void RigidBody::setPosition(const Vec3& p) { transform().setPosition(p); }
void RigidBody::setRotation(const Quat& q) { transform().setRotation(q); }

void RigidBody::addForce(const Vec3& force, ForceMode mode) {
    if (!proxy_ || isKinematic_) return;
    btRigidBody& rb = *proxy_->rb;
    switch (mode) {
    case ForceMode::Force:
        rb.applyCentralForce(toBt(force));
        break;
    case ForceMode::Acceleration:
        // Dividing by the inverse mass multiplies by the mass: at 2 kg the inverse is 0.5, so an
        // acceleration of 3 becomes a force of 6.
        rb.applyCentralForce(toBt(force) / rb.getInvMass());
        break;
    case ForceMode::Impulse:
        rb.applyCentralImpulse(toBt(force));
        break;
    case ForceMode::VelocityChange:
        rb.setLinearVelocity(rb.getLinearVelocity() + toBt(force));
        break;
    }
    rb.activate(true);
}

void RigidBody::addTorque(const Vec3& torque, ForceMode mode) {
    if (!proxy_ || isKinematic_ || freezeRotation_) return;
    btRigidBody& rb = *proxy_->rb;
    switch (mode) {
    case ForceMode::Force:
        rb.applyTorque(toBt(torque));
        break;
    case ForceMode::Acceleration:
        // Inverting the world-space inverse inertia gives the inertia tensor, which turns the
        // wanted angular acceleration into a torque.
        rb.applyTorque(rb.getInvInertiaTensorWorld().inverse() * toBt(torque));
        break;
    case ForceMode::Impulse:
        rb.applyTorqueImpulse(toBt(torque));
        break;
    case ForceMode::VelocityChange:
        rb.setAngularVelocity(rb.getAngularVelocity() + toBt(torque));
        break;
    }
    rb.activate(true);
}

// Clearing both velocities first makes velocity() read zero at once and lets a later wake start
// from rest. The fields velocity_ and angularVelocity_ keep their older values.
void RigidBody::sleep() {
    if (!proxy_ || isKinematic_) return;
    btRigidBody& rb = *proxy_->rb;
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.setActivationState(ISLAND_SLEEPING);
}

void RigidBody::wakeUp() {
    if (proxy_) proxy_->rb->activate(true);
}

bool RigidBody::isSleeping() const { return proxy_ && !isKinematic_ && !proxy_->rb->isActive(); }

void RigidBody::onEnable() { physics().addBody(*this); }

void RigidBody::onDisable() {
    if (world_) world_->removeBody(*this);
}

void RigidBody::onDestroy() {
    if (world_) world_->removeBody(*this);
}

} // namespace topbin
