/*
 * Turns changes of a component's enabled flag into lifecycle hooks, and passes delayed calls and
 * routines to the scheduler with the component as their owner.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Scheduler.h"

namespace topbin {

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && object_->activeInHierarchy(); }

void Component::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // The flag is stored even when no hook may run yet, on an object that is not live or is
    // inactive.
    if (!object_->live_ || destroyed_ || !object_->activeInHierarchy()) return;
    if (enabled) {
        detail::wakeComponent(engine(), *this);
    } else if (enabledCalled_) {
        // Cleared before the hook, so toggling the flag inside onDisable() cannot run it twice for
        // one onEnable().
        enabledCalled_ = false;
        onDisable();
    }
}

void Component::invoke(std::string_view method, float delay) {
    const MethodInfo* m = type_->method(method);
    if (!m) {
        Log::error("Trying to Invoke method: " + type_->name + "." + std::string(method) +
                   " couldn't be called.");
        return;
    }
    scheduler().addInvoke(*this, *m, delay);
}

void Component::cancelInvoke() { scheduler().cancelInvokes(*this); }
void Component::cancelInvoke(std::string_view method) {
    // An empty name cancels nothing, unlike the overload without arguments.
    if (!method.empty()) scheduler().cancelInvokes(*this, method);
}
bool Component::isInvoking(std::string_view method) const { return scheduler().isInvoking(*this, method); }

void Component::startRoutine(Routine routine) {
    if (destroyed_) return;
    scheduler().start(*this, std::move(routine));
}

void Component::stopAllRoutines() { scheduler().stopRoutines(*this); }

void Component::markUnused(uint8_t hook) {
    unusedHooks_ |= hook;
    if (type_) type_->unusedHooks |= hook;
}

} // namespace topbin
