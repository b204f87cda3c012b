#pragma once
// A rigid body: the object moves under physics. Its shape is the colliders on its object and
// on the object's descendants. Velocities are world space.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace topbin {

class PhysicsWorld;
struct BodyProxy;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class RigidBody : public Component {
public:
    RigidBody() = default;
    ~RigidBody() override;
    static void describe(Fields& f);

    float mass() const { return mass_; } ///< kg
    void setMass(float kg);
    /// Linear drag, 1/s: each step scales the velocity by 1 / (1 + drag * dt).
    float drag() const { return drag_; }
    void setDrag(float d) { drag_ = d < 0 ? 0 : d; }
    /// Angular drag, 1/s, applied like drag.
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d) { angularDrag_ = d < 0 ? 0 : d; }
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    /// A kinematic body follows its transform and pushes dynamic bodies; forces do not move it.
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool on);
    /// Continuous collision detection: a fast body stops at the first surface on its path
    /// instead of passing through thin colliders. Works for a body whose shape is one collider
    /// centred on the body's object.
    bool continuous() const { return continuous_; }
    void setContinuous(bool on);
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool on);
    /// rad/s; the spin is clamped to this after every step.
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void setMaxAngularVelocity(float w) { maxAngularVelocity_ = w < 0 ? 0 : w; }

    Vec3 velocity() const; ///< m/s
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const; ///< rad/s
    void setAngularVelocity(const Vec3& w);

    /// The body's world position: the simulated pose, or the transform's when the game moved it
    /// since the last step (the body follows at the next step).
    Vec3 position() const;
    Quat rotation() const;
    /// Moves the object; the body is teleported there before the next step, velocities kept.
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);

    /// Applied over the next step (Force, Acceleration) or at once (Impulse, VelocityChange).
    /// Does nothing to a kinematic body or one that is not in the world.
    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    /// Stops the body until something touches it or the game moves it.
    void sleep();
    void wakeUp();
    bool isSleeping() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsWorld;
    void changed();

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool continuous_ = false;
    bool freezeRotation_ = false;
    float maxAngularVelocity_ = 7;

    // Held while the body is out of the world (disabled, destroyed) so reads stay meaningful.
    Vec3 velocity_{0};
    Vec3 angularVelocity_{0};
    BodyProxy* proxy_ = nullptr;
    PhysicsWorld* world_ = nullptr;
};

} // namespace topbin
