#pragma once
// Holds a loop to a frame rate by sleeping out what is left of each period: a window on a driver
// that ignores the vsync request (a virtual X server) would otherwise draw as fast as it can.

#include <chrono>

namespace topbin {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    /// `fps` 0 or less: no pacing.
    explicit FramePacer(double fps);
    /// When the frame that ends at `now` lets the next one start. A frame late by more than a
    /// whole period restarts the count from `now` instead of hurrying to catch up.
    Clock::time_point nextStart(Clock::time_point now);
    /// Sleeps until nextStart(now); returns at once without pacing.
    void wait();
    bool paces() const { return period_ > Clock::duration::zero(); }

private:
    Clock::duration period_;
    Clock::time_point next_{};
    bool started_ = false;
};

} // namespace topbin
