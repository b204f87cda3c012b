#pragma once
// The keeper's sideways flight: during "save" it slides the body so the reaching hand ends on
// the predicted crossing point (within the level's fly distance), before the dive it sidesteps
// towards far targets, after it lets the body drift. Also the switch to a human-steered keeper.

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"
#include "game/common/Area.h"

#include <memory>

namespace topbin {

class GoalKeeper;

class GoalKeeperHorizontalFly : public Component {
public:
    static inline std::shared_ptr<GoalKeeperHorizontalFly> share;
    static inline Event<float> EventChangeFlyDistance{"GoalKeeperHorizontalFly.EventChangeFlyDistance"};
    static inline Event<bool> EventChangeIsAIControl{"GoalKeeperHorizontalFly.EventChangeIsAIControl"};

    Ref<GoalKeeper> _goalKeeper;
    Ref<Animator> _animator;
    Ref<Transform> _cachedTrans;
    float _deltaDistance = 1; ///< metres beyond the dive's own reach
    bool _superGoalKeeper = false;
    bool _isShoot = false;
    Curve _curve; ///< slide fraction over the dive's normalised time
    bool _isAIControl = false;
    float deltaX = 0, beginX = 0, endX = 0;
    float _sign = 0;
    float _postSaveMoveSpeed = 1;
    float _postSaveMoveDuration = 1;
    float _postSaveMoveDurationDeltaTime = 0;
    bool previousIsSaving = false, isSaving = false, justFinishSaving = false;
    float normalizedTime = 0;
    float valX = 0;
    /// The human watches from the kicker's end, where the keeper's left is the screen's right: held
    /// steps and keys turn round, so that a "left" step still goes to the screen's left.
    bool stepsFromFront = false;

    bool IsAIControl() const { return _isAIControl; }
    void IsAIControl(bool value);
    void setFlyDistance(float distance);
    void MoveGKToLeft();
    void MoveGKToRight();
    /// A human's sidestep held this frame by an on-screen button: -1 towards the keeper's left
    /// (as MoveGKToLeft), +1 towards his right, both turned round under stepsFromFront; it lasts
    /// while it is held again every frame. The arrow keys and A/D are read here.
    void holdSidestep(int move);
    /// The sidestep a human holds now (buttons of this or the last frame, or keys), or 0.
    int heldSidestep() const;
    void eventShoot();
    void finishShoot(bool isGoal, Area area);
    void reset();

    void awake() override;
    void start() override;
    void onDestroy() override;
    void update() override;

    static void describe(Fields& f);

private:
    Routine startUp();
    void calculateFlyingDistance();
    void moveAfterSave();
    bool planned_ = false; ///< the slide has been planned for this shot
    int heldMove_ = 0;
    int64_t heldFrame_ = -2; ///< the frame a button last held heldMove_
};

} // namespace topbin
