#pragma once
// A component: behaviour attached to a scene object, called by the engine at fixed points of
// the frame (see Engine::frame for the order).

#include "engine/core/Collision.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace topbin {

class SceneObject;
class Transform;
class Engine;
class Time;
class Screen;
class Input;
class Prefs;
class Scheduler;
class PhysicsWorld;

class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& gameObject() const { return *object_; }
    Transform& transform() const;
    const TypeInfo& type() const { return *type_; }

    /// The engine that adopted this component's object; only once it is live (awake has run).
    Engine& engine() const;
    // The parts of that engine components use most.
    Time& time() const;
    Screen& screen() const;
    Input& input() const;
    Prefs& prefs() const;
    Scheduler& scheduler() const;
    PhysicsWorld& physics() const;

    bool enabled() const { return enabled_; }
    /// Runs onEnable/onDisable when the effective state changes.
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool destroyed() const { return destroyed_; }
    bool started() const { return started_; }

    // Lifecycle hooks, in the order the engine calls them.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    // The three per-frame hooks: a component that keeps the default is dropped from that pass
    // after its first call, so the many components that only draw or sound cost nothing there.
    virtual void fixedUpdate() { markUnused(kFixedUpdateHook); }
    virtual void onCollisionEnter(const Collision&) {}
    virtual void update() { markUnused(kUpdateHook); }
    virtual void onAnimatorMove() { markUnused(kAnimatorMoveHook); }
    virtual void onAnimatorIK(int /*layer*/) { markUnused(kAnimatorIKHook); }
    virtual void lateUpdate() { markUnused(kLateUpdateHook); }
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationQuit() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    /// Calls the method registered under `method` in describe() after `delay` seconds of scaled time.
    void invoke(std::string_view method, float delay);
    /// Cancels every pending delayed call of this component.
    void cancelInvoke();
    /// Cancels the pending delayed calls of one method.
    void cancelInvoke(std::string_view method);
    bool isInvoking(std::string_view method) const;

    /// Runs `routine` at once up to its first wait; it ends when this object is destroyed.
    void startRoutine(Routine routine);
    void stopAllRoutines();

    std::shared_ptr<Component> shared() { return shared_from_this(); }

    static constexpr uint8_t kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4;
    static constexpr uint8_t kAnimatorMoveHook = 8, kAnimatorIKHook = 16;
    /// The per-frame hooks this component leaves at the default (learnt at their first call, by
    /// this component or by any other of its class).
    uint8_t unusedHooks() const { return uint8_t(unusedHooks_ | (type_ ? type_->unusedHooks : 0)); }

private:
    friend class SceneObject;
    friend class Engine;
    // Overriding is a property of the class, so one call of a default teaches the whole type:
    // its components on hidden panels, never started, need not stay in that pass's list.
    void markUnused(uint8_t hook);
    uint8_t unusedHooks_ = 0;
    std::shared_ptr<SceneObject> object_; // strong: a destroyed component stays readable
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false; ///< onEnable ran and onDisable has not
    bool destroyed_ = false;
    bool queuedToStart_ = false;
    uint64_t serial_ = 0; ///< creation order among the live components
};

} // namespace topbin
