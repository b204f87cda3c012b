/*
 * Keeps delayed method calls and suspended coroutines in one list of entries and runs them when
 * their wait is over. start() runs a routine until it waits; the wait calls suspend(), which
 * stores the handle, and runDue() or runEndOfFrame() later hands it to resume(), where it may
 * suspend again. Owners are held weakly, so an entry whose component is gone is dropped instead of
 * run. Finished or cancelled entries are only flagged done, and compact() erases them once a pass
 * is over.
 */
#include "engine/core/Scheduler.h"

#include "engine/core/Assert.h"
#include "engine/core/Component.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace topbin {

// The promise gets its scheduler in start(), so a routine has to pass through there before its
// first wait.
void Wait::await_suspend(Routine::Handle h) { h.promise().scheduler->suspend(h, kind, seconds); }

Scheduler::Scheduler(const Time& time) : time_(time) { entries_.reserve(64); }

Scheduler::~Scheduler() { clear(); }

void Scheduler::addInvoke(Component& owner, const MethodInfo& method, float delay) {
    Entry e;
    e.owner = owner.shared();
    // Only the address is kept, so the MethodInfo must outlive the entry.
    e.method = &method;
    e.kind = WaitKind::ScaledSeconds;
    e.due = time_.timeAsDouble() + double(delay);
    e.seq = seq_++;
    entries_.push_back(e);
}

void Scheduler::cancelInvokes(const Component& owner, std::string_view method) {
    // Flags instead of erasing, since a call made from inside runDue() must not shift the indices
    // it walks.
    for (auto& e : entries_)
        if (!e.done && e.method && e.owner.lock().get() == &owner &&
            (method.empty() || e.method->name == method))
            e.done = true;
}

bool Scheduler::isInvoking(const Component& owner, std::string_view method) const {
    for (auto& e : entries_)
        if (!e.done && e.method && e.owner.lock().get() == &owner &&
            (method.empty() || e.method->name == method))
            return true;
    return false;
}

void Scheduler::start(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    h.promise().scheduler = this;
    // A running routine may start another, so the outer owner is put back afterwards; its next
    // wait is then filed under the right component.
    auto prevOwner = running_;
    bool prevRunning = runningRoutine_;
    running_ = owner.shared();
    runningRoutine_ = true;
    h.resume();
    running_ = prevOwner;
    runningRoutine_ = prevRunning;
    if (h.done()) h.destroy();
}

void Scheduler::suspend(Routine::Handle h, WaitKind kind, double seconds) {
    TOPBIN_ASSERT(runningRoutine_, "a routine must be started with Component::startRoutine");
    Entry e;
    e.owner = running_;
    e.routine = h;
    e.kind = kind;
    e.seq = seq_++;
    e.frame = time_.frameCount();
    if (kind == WaitKind::ScaledSeconds)
        e.due = time_.timeAsDouble() + seconds;
    else if (kind == WaitKind::RealSeconds)
        e.due = time_.realTimeAsDouble() + seconds;
    entries_.push_back(e);
}

void Scheduler::stopRoutines(const Component& owner) {
    for (auto& e : entries_)
        if (!e.done && e.routine && e.owner.lock().get() == &owner) destroyEntry(e);
}

bool Scheduler::isDue(const Entry& e) const {
    switch (e.kind) {
    case WaitKind::ScaledSeconds:
        return time_.timeAsDouble() >= e.due;
    case WaitKind::RealSeconds:
        return time_.realTimeAsDouble() >= e.due;
    case WaitKind::NextFrame:
        // A wait begun in frame 10 ends in frame 11 at the earliest, however many passes frame 10
        // has.
        return time_.frameCount() > e.frame;
    case WaitKind::EndOfFrame:
        return false;
    }
    return false;
}

void Scheduler::destroyEntry(Entry& e) {
    if (e.routine) {
        e.routine.destroy();
        e.routine = {};
    }
    e.done = true;
}

void Scheduler::resume(Entry& e) {
    // The locked pointer also keeps the component alive while its method or routine runs.
    auto owner = e.owner.lock();
    if (!owner || owner->destroyed()) {
        destroyEntry(e);
        return;
    }
    e.done = true;
    if (e.method) {
        e.method->call(*owner, MethodArg{});
        return;
    }
    Routine::Handle h = e.routine;
    e.routine = {};
    auto prevOwner = running_;
    bool prevRunning = runningRoutine_;
    running_ = owner;
    runningRoutine_ = true;
    h.resume(); // may suspend again, appending a new entry
    running_ = prevOwner;
    runningRoutine_ = prevRunning;
    if (h.done()) h.destroy();
}

void Scheduler::runDue() {
    // Entries added while running wait for the next pass; indices stay valid because we only append.
    const size_t n = entries_.size();
    // Runs in list order, not by due time: at 5.3, an entry due at 5.2 runs before a later-added
    // one due at 5.1.
    for (size_t i = 0; i < n; ++i) {
        if (entries_[i].done || entries_[i].kind == WaitKind::EndOfFrame || !isDue(entries_[i])) continue;
        // Works on a copy because resume() may append and reallocate the vector; clearing the
        // stored handle leaves the copy as the frame's one owner.
        Entry e = entries_[i];
        entries_[i].done = true;
        entries_[i].routine = {};
        resume(e);
    }
    compact();
}

void Scheduler::runEndOfFrame() {
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        if (entries_[i].done || entries_[i].kind != WaitKind::EndOfFrame) continue;
        Entry e = entries_[i];
        entries_[i].done = true;
        entries_[i].routine = {};
        resume(e);
    }
    compact();
}

void Scheduler::collect() {
    for (auto& e : entries_) {
        if (e.done) continue;
        auto owner = e.owner.lock();
        if (!owner || owner->destroyed()) destroyEntry(e);
    }
    compact();
}

void Scheduler::compact() {
    std::erase_if(entries_, [](const Entry& e) { return e.done; });
}

void Scheduler::clear() {
    for (auto& e : entries_)
        if (!e.done) destroyEntry(e);
    entries_.clear();
}

} // namespace topbin
