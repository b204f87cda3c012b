#pragma once
// The kicker of the shop's dressing room: while `isWalkPlayer` he walks to `walkPos` and stands
// facing `standPoint`; while `isSitting` he walks to `sittingPos` and sits facing `sitPoint`. The
// two flags come from the scene and from his animations (the "SitDown" clip event), never from
// this component's callers. It sits beside the rig's Animator, whose booleans "isWalk", "isIdle"
// and "isSit" it drives.

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <memory>

namespace topbin {

class SceneObject;

class PlayerAtShop : public Component {
public:
    static inline std::shared_ptr<PlayerAtShop> instance;

    Ref<SceneObject> walkPos, sittingPos, standPoint, sitPoint;
    bool isWalkPlayer = false;
    bool isSitting = false;

    static constexpr float kSpeed = 1;      ///< metres per second of game time
    static constexpr float kArrived = 0.1f; ///< metres from the point he faces

    void start() override;
    void update() override;
    /// Clip event: the standing pause is over, on to the bench (both flags, as a clip would key them).
    void SitDown();
    static void describe(Fields& f);

private:
    /// One frame's walk towards `to` at 1 m/s, facing `face`; true when he started the frame
    /// within 0.1 m of `face`.
    bool walk(const Ref<SceneObject>& to, const Ref<SceneObject>& face, const Vec3& from);
    void setBool(const char* name, bool value);
    Ref<Animator> animator_; ///< found once: beside him, or on his rig below
};

} // namespace topbin
