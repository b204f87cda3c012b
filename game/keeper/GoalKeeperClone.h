#pragma once
// The hidden mirror keeper: held in the dive its parameters describe, it tells the keeper how
// long that dive lasts and how far sideways its hands reach.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

#include <memory>

namespace topbin {

class Animator;

class GoalKeeperClone : public Component {
public:
    static inline std::shared_ptr<GoalKeeperClone> share;

    Ref<Transform> _pointLeft, _pointRight; ///< reach points, on the hands
    Ref<Transform> cacheTrans;
    float nearDistanceLeft = 0, nearDistanceRight = 0; ///< metres sideways from the body

    void awake() override;
    void fixedUpdate() override;
    /// The mirror keeper's animator.
    Animator* animator() const;

    static void describe(Fields& f);
};

} // namespace topbin
