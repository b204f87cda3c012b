#pragma once
// Runs the live tweens on scaled time, once a frame after the delayed calls.

#include "engine/tween/Tween.h"

#include <cstddef>
#include <memory>

namespace topbin {

struct TweenData;

class TweenSystem {
public:
    TweenSystem();
    ~TweenSystem();
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    /// Advances every tween by `dt` scaled seconds; tweens of destroyed owners end silently.
    /// Tweens started during the advance (by a callback) take their first step next frame.
    void advance(float dt);
    /// Tweens running or waiting out their delay.
    size_t count() const;

private:
    friend class Tween;
    friend class TweenHandle;
    TweenHandle add(TweenData&& data);
    /// The live tween a handle names, or nullptr.
    TweenData* find(const TweenHandle& h) const;
    void stop(TweenData& t, bool complete);
    void stopOwner(const SceneObject& owner);
    bool hasOwner(const SceneObject& owner) const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
    /// Handles hold it weakly: a handle that outlives its system names nothing.
    std::shared_ptr<TweenSystem> self_{this, [](TweenSystem*) {}};
};

} // namespace topbin
