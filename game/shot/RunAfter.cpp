#include "game/shot/RunAfter.h"

#include "engine/Engine.h"
#include "engine/core/SceneObject.h"

#include <algorithm>

namespace topbin {

RunAfter::Table& RunAfter::Hash() {
    static Table table;
    return table;
}

void RunAfter::runAfter(Engine& engine, const void* owner, Task task, float time) {
    SceneObject& carrier = engine.createObject("RunAfter");
    RunAfter& ra = carrier.addComponent<RunAfter>();
    Hash()[owner].push_back(std::static_pointer_cast<RunAfter>(ra.shared()));
    ra.runTask(owner, std::move(task), time);
}

void RunAfter::removeTasks(const void* owner) {
    auto it = Hash().find(owner);
    if (it == Hash().end()) return;
    // A task may cancel its own owner's list while it runs; work on a copy.
    auto list = std::move(it->second);
    it->second.clear();
    for (auto& t : list)
        t->cleanUp();
}

void RunAfter::removeTask(const void* owner, const RunAfter* task) {
    auto it = Hash().find(owner);
    if (it == Hash().end()) return;
    auto& list = it->second;
    auto pos = std::find_if(list.begin(), list.end(), [task](const auto& p) { return p.get() == task; });
    if (pos != list.end()) list.erase(pos);
}

void RunAfter::runTask(const void* owner, Task task, float time) {
    _owner = owner;
    _task = std::move(task);
    invoke("_runTask", time);
}

void RunAfter::_runTask() {
    auto keep = shared(); // removeTask may drop the last reference held by the table
    if (_task) _task();
    removeTask(_owner, this);
    cleanUp();
}

void RunAfter::cleanUp() {
    // A carrier its scene (or its engine) already took down has nothing left to cancel.
    if (destroyed()) return;
    cancelInvoke();
    if (!gameObject().pendingDestroy()) engine().destroy(gameObject());
}

void RunAfter::describe(Fields& f) { f.method("_runTask", &RunAfter::_runTask); }

} // namespace topbin
