/*
 * Posted work is swapped out under the lock and run without it, so a job may itself post without
 * deadlock.
 */
#include "engine/services/MainThreadQueue.h"

namespace topbin {

void MainThreadQueue::post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    waiting_.push_back(std::move(work));
}

size_t MainThreadQueue::drain() {
    {
        std::lock_guard lock(mutex_);
        if (waiting_.empty()) return 0;
        running_.swap(waiting_);
    }
    const size_t n = running_.size();
    for (auto& work : running_)
        work();
    running_.clear();
    return n;
}

size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return waiting_.size();
}

void MainThreadQueue::clear() {
    // Only waiting work is dropped; a batch that drain has already swapped out still runs to its
    // end.
    std::lock_guard lock(mutex_);
    waiting_.clear();
}

} // namespace topbin
