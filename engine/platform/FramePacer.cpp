/*
 * Paces a loop against a running deadline, so a frame that ends slightly late shortens the next
 * wait instead of delaying later starts.
 */
#include "engine/platform/FramePacer.h"

#include <thread>

namespace topbin {

FramePacer::FramePacer(double fps)
    : period_(fps > 0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps))
                      : Clock::duration::zero()) {}

FramePacer::Clock::time_point FramePacer::nextStart(Clock::time_point now) {
    if (!started_) {
        started_ = true;
        next_ = now;
    }
    next_ += period_;
    // With a 10 ms period and a deadline of 100, a now of 105 keeps 100; a now of 115 resets it to
    // 115.
    if (now - next_ > period_) next_ = now; // a hitch: no burst of short frames after it
    return next_ > now ? next_ : now;
}

void FramePacer::wait() {
    if (!paces()) return;
    const auto now = Clock::now();
    const auto start = nextStart(now);
    if (start > now) std::this_thread::sleep_until(start);
}

} // namespace topbin
