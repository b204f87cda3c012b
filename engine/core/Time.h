#pragma once
// Frame time. Scaled time stops at a time scale of 0; delays in game code are scaled time.

#include <cstdint>
#include <ctime>

namespace topbin {

class Time {
public:
    /// Scaled seconds of this frame; inside the physics phase, the fixed step.
    static float deltaTime() { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    /// Scaled seconds since the start; inside the physics phase, the time of the current step.
    static float time() { return float(inFixedStep_ ? fixedTime_ : time_); }
    static double timeAsDouble() { return time_; }
    static float realtimeSinceStartup() { return float(realTime_); }
    static double realTimeAsDouble() { return realTime_; }
    static float timeScale() { return timeScale_; }
    static void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static void setFixedDeltaTime(float s) { fixedDeltaTime_ = s > 0.0001f ? s : 0.0001f; }
    static float maximumDeltaTime() { return maximumDeltaTime_; }
    static void setMaximumDeltaTime(float s) { maximumDeltaTime_ = s; }
    static int64_t frameCount() { return frameCount_; }
    /// Wall-clock date; a fixed one in deterministic runs.
    static std::time_t now();
    static void setFixedNow(std::time_t t) { fixedNow_ = t; }

private:
    friend class Engine;
    static void reset();
    static inline float deltaTime_ = 0, unscaledDeltaTime_ = 0, timeScale_ = 1;
    static inline float fixedDeltaTime_ = 0.02f, maximumDeltaTime_ = 1.0f / 3.0f;
    static inline double time_ = 0, fixedTime_ = 0, realTime_ = 0;
    static inline bool inFixedStep_ = false;
    static inline int64_t frameCount_ = 0;
    static inline std::time_t fixedNow_ = 0;
};

} // namespace topbin
