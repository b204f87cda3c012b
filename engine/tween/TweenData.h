#pragma once
// One tween's settings and state, shared by Tween (which builds it) and TweenSystem (which runs
// it). Engine-internal: game code uses Tween and TweenHandle.

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace topbin {

enum class TweenKind : uint8_t { Value, Scale, Move, MoveLocal, Rotate, Path };

struct TweenData {
    uint64_t id = 0;
    TweenKind kind = TweenKind::Value;
    Ref<SceneObject> owner;
    Ref<Transform> target; ///< transform tweens only

    float from = 0, to = 1; ///< value tweens
    Vec3 fromV{0}, toV{0};  ///< scale and move tweens; fromV is taken when the tween starts
    Quat fromQ{1, 0, 0, 0}, toQ{1, 0, 0, 0};
    std::vector<Vec3> points; ///< path: the points with a mirrored phantom point at each end
    std::vector<float> arc;   ///< path: cumulative length at each of kPathSteps per segment, metres

    float duration = 0, delay = 0; ///< seconds
    double elapsed = 0;            ///< seconds since the tween was made, delay included
    Ease ease = Ease::Linear;
    LoopType loopType = LoopType::Restart;
    int loops = 1;
    std::function<void(float)> onUpdate;
    std::function<void()> onComplete;
    bool started = false; ///< the delay is over and the start value was taken
    bool finished = false;

    static constexpr int kPathSteps = 16;
    /// Prepares `points` and `arc` from the points the curve passes through.
    void buildPath(const std::vector<Vec3>& through);
    /// The curve's position at eased progress u (0 to 1, beyond for overshooting curves).
    Vec3 pathPoint(float u) const;
};

} // namespace topbin
