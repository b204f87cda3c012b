#pragma once
// Delayed calls by name and suspended routines, resumed at their point of the frame.

#include "engine/core/Routine.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace topbin {

class Component;
struct MethodInfo;
class Time;

class Scheduler {
public:
    /// Delays count in `time` (the engine's clock).
    explicit Scheduler(const Time& time);
    ~Scheduler();

    void addInvoke(Component& owner, const MethodInfo& method, float delay);
    void cancelInvokes(const Component& owner, std::string_view method = {});
    bool isInvoking(const Component& owner, std::string_view method) const;

    /// Runs `routine` up to its first wait now; afterwards it belongs to `owner`'s lifetime.
    void start(Component& owner, Routine routine);
    void stopRoutines(const Component& owner);
    /// Called by Wait::await_suspend of the routine being run.
    void suspend(Routine::Handle h, WaitKind kind, double seconds);

    /// Delayed calls and routines whose wait has ended (scaled or real time), in scheduling order.
    void runDue();
    /// Routines waiting for the end of the frame.
    void runEndOfFrame();
    /// Drops everything owned by destroyed components.
    void collect();
    void clear();
    size_t pendingCount() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<Component> owner;
        const MethodInfo* method = nullptr; ///< delayed call, or
        Routine::Handle routine;            ///< suspended routine
        WaitKind kind = WaitKind::ScaledSeconds;
        double due = 0;
        int64_t frame = 0; ///< NextFrame: resumes in a later frame than this
        uint64_t seq = 0;
        bool done = false;
    };
    bool isDue(const Entry& e) const;
    void resume(Entry& e);
    void destroyEntry(Entry& e);
    void compact();

    const Time& time_;
    std::vector<Entry> entries_;
    uint64_t seq_ = 0;
    std::weak_ptr<Component> running_; ///< owner of the routine being resumed
    bool runningRoutine_ = false;
};

} // namespace topbin
