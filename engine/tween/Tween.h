#pragma once
// Tweens: a number or a transform animated over scaled time on behalf of an owner object.
//   Tween::value(gameObject(), 0.5f, 1.0f, 0.5f).ease(Ease::InCubic)
//       .onUpdate([this](float a) { onUpdateColor(a); }).onComplete([this] { complete1(); });
// A tween ends silently when its owner is destroyed: no callback ever reaches a dead object.

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace topbin {

class SceneObject;
class Transform;
class TweenSystem;

enum class LoopType {
    Restart,  ///< every pass runs from the start value to the end value
    PingPong, ///< passes alternate direction: there, back, there...
};

/// A started tween, and the builder that sets it up. Calls on a tween that has ended do nothing.
class TweenHandle {
public:
    TweenHandle() = default;

    TweenHandle& ease(Ease e);
    /// Seconds of scaled time before the tween starts moving.
    TweenHandle& delay(float seconds);
    /// Called at every step with the value (value tweens) or the eased progress, 0 to 1 (transform tweens).
    TweenHandle& onUpdate(std::function<void(float)> f);
    /// Called once, after the last update; it may start new tweens.
    TweenHandle& onComplete(std::function<void()> f);
    /// `count` passes in all (1 by default); a negative count repeats until stopped.
    TweenHandle& loops(int count, LoopType type = LoopType::Restart);

    /// Still running (or waiting out its delay).
    bool active() const;
    /// The handle names a tween, running or not.
    explicit operator bool() const { return id_ != 0; }
    void reset() { id_ = 0, slot_ = 0, system_.reset(); }
    bool operator==(const TweenHandle& o) const { return id_ == o.id_; }

private:
    friend class TweenSystem;
    friend class Tween;
    TweenHandle(std::weak_ptr<TweenSystem> system, uint32_t slot, uint64_t id)
        : system_(std::move(system)), slot_(slot), id_(id) {}
    /// The system that runs it, or nullptr once that is gone.
    TweenSystem* system() const { return system_.lock().get(); }
    std::weak_ptr<TweenSystem> system_;
    uint32_t slot_ = 0;
    uint64_t id_ = 0; ///< unique for the process; 0 names nothing
};

class Tween {
public:
    /// A number from `from` to `to` over `duration` seconds, linear unless eased; read it in onUpdate.
    static TweenHandle value(SceneObject& owner, float from, float to, float duration);
    /// Local scale from its value when the tween starts (after the delay) to `to`.
    static TweenHandle scale(Transform& target, const Vec3& to, float duration);
    /// World position from where it is when the tween starts to `to`.
    static TweenHandle move(Transform& target, const Vec3& to, float duration);
    /// Local position from where it is when the tween starts to `to`.
    static TweenHandle moveLocal(Transform& target, const Vec3& to, float duration);
    /// World rotation from the current one to `to`, the short way round.
    static TweenHandle rotate(Transform& target, const Quat& to, float duration);
    /// World position along a smooth curve (Catmull-Rom) through `points`, at an even speed;
    /// the transform starts at the first point. Needs at least one point.
    static TweenHandle path(Transform& target, std::vector<Vec3> points, float duration);

    /// Ends the tween where it is; with `complete`, jumps to its end and calls onComplete first.
    static void stop(const TweenHandle& handle, bool complete = false);
    /// Ends every tween owned by `owner` (transform tweens are owned by the transform's object).
    static void stopAll(SceneObject& owner);
    /// Some tween owned by `owner` is running.
    static bool isTweening(const SceneObject& owner);
};

} // namespace topbin
