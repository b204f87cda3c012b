#pragma once
// A scene object: name, tag, layer, active flag, a transform, components and children.

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace topbin {

class Component;
struct TypeInfo;
class Engine;

namespace detail {
// What an object asks of the engine it lives in (defined with the engine, so core does not
// depend on it).
void wakeComponent(Engine& engine, Component& c);
void adoptComponent(Engine& engine, const std::shared_ptr<Component>& c);
} // namespace detail

/// The engine's live root-or-child object at `path` ("Goal/PoleLeft"), active or not; see Engine::find.
SceneObject* findObject(const Engine& engine, std::string_view path);
/// The engine's live objects in creation order.
const std::vector<std::shared_ptr<SceneObject>>& liveObjects(const Engine& engine);

class SceneObject : public std::enable_shared_from_this<SceneObject> {
public:
    explicit SceneObject(std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return active_; }
    /// Active itself and under active parents: kept up to date as activity and parents change,
    /// so the frame's many reads cost one load.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Runs onEnable/onDisable of the components whose effective state changes.
    void setActive(bool active);

    /// The engine this object lives in; nullptr until it is created or adopted by one.
    Engine* engine() const { return engine_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    SceneObject* parent() const;

    /// Destroyed at the end of a frame; stays readable while referenced.
    bool destroyed() const { return destroyed_; }
    bool pendingDestroy() const { return pendingDestroy_; }

    /// Adds a component; its awake runs at once when the object is live and active.
    template <class T> T& addComponent();
    Component& addComponent(const TypeInfo& type);

    /// First component that is a T (or derives from T), or nullptr.
    template <class T> T* getComponent() const;
    template <class T> std::shared_ptr<T> getComponentShared() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    /// Descendant by path of names, "Goal/PoleLeft".
    SceneObject* find(std::string_view path) const;
    /// "Parent/Child" path from the root.
    std::string path() const;

    /// Frees the components of an object that never went live (a load that was refused), so
    /// that the object and its components do not keep each other alive. No hook runs.
    void discardUnborn();

    std::shared_ptr<SceneObject> shared() { return shared_from_this(); }
    Ref<SceneObject> ref() { return Ref<SceneObject>(shared_from_this()); }
    /// A Ref to this object's transform that expires with the object.
    Ref<Transform> transformRef() {
        return Ref<Transform>(std::shared_ptr<Transform>(shared_from_this(), &transform_));
    }

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    void propagateActive(bool wasActive);
    /// Brings this subtree's activeInHierarchy_ up to date after its own or a parent's change.
    void refreshActiveInHierarchy();

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_ = true;
    bool activeInHierarchy_ = true;
    bool live_ = false; ///< belongs to the running world (awake has run)
    bool destroyed_ = false;
    bool pendingDestroy_ = false;
    bool keepAcrossLoads_ = false;
    Engine* engine_ = nullptr;
    Transform transform_;
    std::vector<std::shared_ptr<Component>> components_;
};

} // namespace topbin

#include "engine/core/Component.h"

namespace topbin {

template <class T> T& SceneObject::addComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T&>(addComponent(typeInfoOf<T>()));
}

template <class T> T* SceneObject::getComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T> std::shared_ptr<T> SceneObject::getComponentShared() const {
    for (auto& c : components_)
        if (auto t = std::dynamic_pointer_cast<T>(c)) return t;
    return nullptr;
}

template <class T> T* SceneObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (Transform* child : transform_.children())
        if (T* t = child->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void SceneObject::getComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* child : transform_.children())
        child->gameObject().getComponentsInChildren<T>(out, includeInactive);
}

} // namespace topbin

namespace topbin {

template <class T> std::string FieldTraits<Ref<T>>::bind(Ref<T>& v, SceneObject& obj, std::string_view comp) {
    if constexpr (std::is_same_v<T, SceneObject>) {
        if (!comp.empty()) return "a '#component' suffix is not allowed on an object reference";
        v = obj.ref();
    } else if constexpr (std::is_same_v<T, Transform>) {
        if (!comp.empty()) return "a '#component' suffix is not allowed on a transform reference";
        v = obj.transformRef();
    } else {
        static_assert(std::is_base_of_v<Component, T>);
        std::shared_ptr<T> found;
        if (comp.empty()) {
            found = obj.getComponentShared<T>();
        } else if (Component* c = detail::findComponentNamed(obj, comp)) {
            found = std::dynamic_pointer_cast<T>(c->shared());
        }
        if (!found) return detail::componentRefError(typeid(T).name(), obj, comp);
        v = found;
    }
    return {};
}

template <class T> void FieldTraits<Ref<T>>::write(const Ref<T>& v, JsonOut& out) {
    T* t = v.get();
    if (!t)
        detail::writeTextOrNull(out, {});
    else if constexpr (std::is_same_v<T, SceneObject>)
        detail::writeTextOrNull(out, detail::refPath(t, nullptr));
    else if constexpr (std::is_same_v<T, Transform>)
        detail::writeTextOrNull(out, detail::refPath(&t->gameObject(), nullptr));
    else
        detail::writeTextOrNull(out, detail::refPath(&t->gameObject(), t));
}

} // namespace topbin
