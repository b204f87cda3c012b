/*
 * Puts the frame clock back to its starting values.
 */
#include "engine/core/Time.h"

namespace topbin {

std::time_t Time::now() { return fixedNow_ ? fixedNow_ : std::time(nullptr); }

// Leaves fixedNow_ as it is, so a fixed date outlives a reset.
void Time::reset() {
    deltaTime_ = unscaledDeltaTime_ = 0;
    timeScale_ = 1;
    fixedDeltaTime_ = 0.02f;
    maximumDeltaTime_ = 1.0f / 3.0f;
    time_ = fixedTime_ = realTime_ = 0;
    inFixedStep_ = false;
    frameCount_ = 0;
}

} // namespace topbin
