#pragma once
// Frame time. Scaled time stops at a time scale of 0; delays in game code are scaled time.
// One per engine; the engine advances it at the start of every frame.

#include <cstdint>
#include <ctime>

namespace topbin {

class Time {
public:
    /// Scaled seconds of this frame; inside the physics phase, the fixed step.
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    /// Scaled seconds since the start; inside the physics phase, the time of the current step.
    float time() const { return float(inFixedStep_ ? fixedTime_ : time_); }
    double timeAsDouble() const { return time_; }
    float realtimeSinceStartup() const { return float(realTime_); }
    double realTimeAsDouble() const { return realTime_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(float s) { fixedDeltaTime_ = s > 0.0001f ? s : 0.0001f; }
    float maximumDeltaTime() const { return maximumDeltaTime_; }
    void setMaximumDeltaTime(float s) { maximumDeltaTime_ = s; }
    int64_t frameCount() const { return frameCount_; }
    /// Wall-clock date; a fixed one in deterministic runs.
    std::time_t now() const { return fixedNow_ ? fixedNow_ : std::time(nullptr); }
    void setFixedNow(std::time_t t) { fixedNow_ = t; }

private:
    friend class Engine;
    float deltaTime_ = 0, unscaledDeltaTime_ = 0, timeScale_ = 1;
    float fixedDeltaTime_ = 0.02f, maximumDeltaTime_ = 1.0f / 3.0f;
    double time_ = 0, fixedTime_ = 0, realTime_ = 0;
    bool inFixedStep_ = false;
    int64_t frameCount_ = 0;
    std::time_t fixedNow_ = 0;
};

} // namespace topbin
