// What components and objects reach of the engine that adopted them. It lives with the engine so
// that core depends only on the declarations.

#include "engine/Engine.h"

#include "engine/core/Assert.h"
#include "engine/ui/UiSystem.h"

namespace topbin {

Engine& Component::engine() const {
    TOPBIN_ASSERT(object_ && object_->engine_, "the component's object is not in an engine yet");
    return *object_->engine_;
}

Time& Component::time() const { return engine().time(); }
Screen& Component::screen() const { return engine().screen(); }
Input& Component::input() const { return engine().input(); }
Prefs& Component::prefs() const { return engine().prefs(); }
Scheduler& Component::scheduler() const { return engine().scheduler(); }
PhysicsWorld& Component::physics() const { return engine().physics(); }

SceneObject* findObject(const Engine& engine, std::string_view path) { return engine.find(path); }
const std::vector<std::shared_ptr<SceneObject>>& liveObjects(const Engine& engine) {
    return engine.objects();
}

UiSystem& UiSystem::of(const Component& c) { return c.engine().ui(); }

namespace detail {

void wakeComponent(Engine& engine, Component& c) { engine.wakeComponent(c); }

void adoptComponent(Engine& engine, const std::shared_ptr<Component>& c) {
    engine.enlist(c);
    engine.wakeComponent(*c);
}

} // namespace detail
} // namespace topbin
