#pragma once
// Runs a callback after a delay of scaled time on behalf of an owner; all of an owner's pending
// callbacks can be cancelled at once. Each pending callback rides on its own "RunAfter" object,
// so it ends with the scene.

#include "engine/core/Component.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace topbin {

class RunAfter : public Component {
public:
    using Task = std::function<void()>;
    using Table = std::unordered_map<const void*, std::vector<std::shared_ptr<RunAfter>>>;

    /// Schedules `task` once after `time` seconds of `engine`'s time; never runs it inside the call.
    static void runAfter(Engine& engine, const void* owner, Task task, float time);
    /// Cancels every pending task of `owner`.
    static void removeTasks(const void* owner);
    /// Forgets `task` in `owner`'s list; cancels nothing.
    static void removeTask(const void* owner, const RunAfter* task);
    /// Owner -> pending tasks in scheduling order; an owner's entry stays once made.
    static Table& Hash();

    void runTask(const void* owner, Task task, float time);
    /// Cancels this carrier's delayed call and destroys its object; harmless twice.
    void cleanUp();

    static void describe(Fields& f);

private:
    void _runTask();

    const void* _owner = nullptr;
    Task _task;
};

} // namespace topbin
