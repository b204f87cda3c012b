/*
 * Keeps an object's place in the hierarchy, its effective activity and its components. A change of
 * activity first refreshes the cached flags of the whole subtree and only then runs the enable and
 * disable hooks, so a hook reads the new state everywhere below. Hooks and adoption by the engine
 * apply only to live objects.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Component.h"

namespace topbin {

SceneObject::SceneObject(std::string name) : name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
    // Children that outlive us (kept by a reference) must not point at a freed parent.
    for (Transform* c : std::vector<Transform*>(transform_.children()))
        c->setParent(nullptr, true);
    transform_.setParent(nullptr, false);
}

SceneObject* SceneObject::parent() const {
    Transform* p = transform_.parent();
    return p ? &p->gameObject() : nullptr;
}

void SceneObject::refreshActiveInHierarchy() {
    const SceneObject* p = parent();
    // Reads the parent's cached flag, so a parent must be refreshed before its children; the
    // recursion keeps that order.
    const bool now = active_ && (!p || p->activeInHierarchy_);
    if (now == activeInHierarchy_) return; // nothing below changes either
    activeInHierarchy_ = now;
    for (Transform* child : transform_.children())
        child->gameObject().refreshActiveInHierarchy();
}

void SceneObject::setActive(bool active) {
    if (active == active_) return;
    bool was = activeInHierarchy();
    active_ = active;
    refreshActiveInHierarchy();
    // Under an inactive parent the effective state stays false either way, so no hook runs.
    if (was != activeInHierarchy()) propagateActive(was);
}

// Runs enable/disable hooks on this subtree after an effective change of activity.
void SceneObject::propagateActive(bool wasActive) {
    if (!live_ || destroyed_) return;
    bool now = activeInHierarchy();
    for (size_t i = 0; i < components_.size(); ++i) {
        auto c = components_[i]; // hooks may add components
        if (now) {
            detail::wakeComponent(*engine_, *c);
        } else if (wasActive && c->enabledCalled_) {
            // Cleared before the hook, so a nested deactivation from inside onDisable does not run
            // it again.
            c->enabledCalled_ = false;
            c->onDisable();
        }
    }
    for (Transform* child : std::vector<Transform*>(transform_.children())) {
        SceneObject& o = child->gameObject();
        // A child that is itself inactive had no effective change, and neither did anything below
        // it.
        if (o.active_) o.propagateActive(wasActive);
    }
}

Component& SceneObject::addComponent(const TypeInfo& type) {
    std::shared_ptr<Component> c = type.create();
    // Owner and type are set before adoption, because adopting may run hooks that use them.
    c->object_ = shared_from_this();
    c->type_ = &type;
    components_.push_back(c);
    if (live_) {
        detail::adoptComponent(*engine_, c);
    }
    return *c;
}

void SceneObject::discardUnborn() {
    if (live_) return;
    for (auto& c : components_)
        c->destroyed_ = true;
    components_.clear();
}

SceneObject* SceneObject::find(std::string_view path) const {
    Transform* t = transform_.find(path);
    return t ? &t->gameObject() : nullptr;
}

std::string SceneObject::path() const {
    std::string p = name_;
    for (SceneObject* o = parent(); o; o = o->parent())
        p = o->name_ + "/" + p;
    return p;
}

} // namespace topbin
