/*
 * Runs timed jobs one by one on a thread of its own, against a clock that moves only when advance
 * is called. at queues a job, advance raises the clock and wakes the thread, and loop takes the
 * earliest job that is due. The queue, the clock and the busy and stop flags are shared under
 * mutex_, which is released while a job runs, so a job may itself call at.
 */
#include "engine/services/AdWorker.h"

#include <chrono>

namespace topbin {

AdWorker::AdWorker() : thread_([this] { loop(); }) {}

AdWorker::~AdWorker() { stop(); }

void AdWorker::stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    // The destructor calls stop again after an explicit stop; the thread is no longer joinable
    // then, so the second call passes.
    if (thread_.joinable()) thread_.join();
}

void AdWorker::at(double due, std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        // The order number makes jobs with the same due time run in the order they were queued.
        jobs_.push(Job{due, nextOrder_++, std::move(job)});
    }
    wake_.notify_all();
}

void AdWorker::advance(double now) {
    std::unique_lock lock(mutex_);
    // The clock never runs backwards; an earlier time is ignored.
    if (now > now_) now_ = now;
    const bool due = dueNow();
    lock.unlock();
    if (due) wake_.notify_all();
    if (!deterministic_) return;
    lock.lock();
    if (stop_) return;
    // Only jobs already due: a few microseconds of work each, and bounded all the same.
    idle_.wait_for(lock, std::chrono::seconds(2), [this] { return !busy_ && !dueNow(); });
}

double AdWorker::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

size_t AdWorker::pending() const {
    std::lock_guard lock(mutex_);
    return jobs_.size() + (busy_ ? 1 : 0);
}

bool AdWorker::dueNow() const { return !jobs_.empty() && jobs_.top().due <= now_; }

void AdWorker::loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || dueNow(); });
        if (stop_) return;
        Job job = jobs_.top();
        jobs_.pop();
        busy_ = true;
        lock.unlock();
        job.run();
        job.run = nullptr; // whatever it holds goes here, off the lock
        lock.lock();
        busy_ = false;
        idle_.notify_all();
    }
}

} // namespace topbin
