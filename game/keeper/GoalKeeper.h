#pragma once
// The automatic goalkeeper: stands on the bisector of the posts, reads the ball's predicted
// crossing point, turns it into the dive parameters, picks the moment to dive and lets the hands
// reach for the ball. The mirror keeper (GoalKeeperClone) says how long the dive would take.

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Material.h"
#include "game/common/Area.h"
#include "game/common/Country.h"

#include <memory>

namespace topbin {

/// The bone chain of one arm, from the shoulder side outwards.
struct ArmSystem {
    Ref<Transform> bone1, bone2, bone3;
};

TOPBIN_FIELD_TRAITS(ArmSystem);

class GoalKeeper : public Component {
public:
    static inline std::shared_ptr<GoalKeeper> share;
    /// The ball first touched the keeper during a shot.
    static inline Event<> EventBallHitGK{"GoalKeeper.EventBallHitGK"};

    Ref<Transform> _ball;       ///< the ball (the shot controller's object)
    Ref<Transform> _ballTarget; ///< the predicted crossing point
    Ref<Animator> _animator;
    Ref<Animator> _animatorSave; ///< the mirror keeper's
    Ref<Transform> _cachedTrans;

    float _minDistance = 0.4f, _maxDistance = 2.4f; ///< metres sideways
    float _minHeight = 0.3f, _maxHeight = 1.8f;     ///< metres
    float _direction = 0, _distance = 0, _height = 0;
    bool isEvaluateTarget = true;
    bool updateParams = true;
    bool _updateDirection = false;
    float _delayFactor = 1;
    float _predictFactor = 2;
    float _jumpDuration = 1;
    float _speedBall = 0;
    float _timeLeftForBallToReachEndPoint = 0;
    float _startTime = 0;
    bool _isJumped = false;
    bool _isShootEnd = false;
    bool isShot = false;
    float trueLength = 0;
    /// 1 until the ball touches the keeper or a post in this turn, then 0.
    int _isTouchedTheBall = 1;
    float hitWeight = 0;
    float _weight = 1;
    Curve freeHitWeight;  ///< reach weight over the dive's normalised time
    Curve distanceWeight; ///< reach weight over the ball's distance to the target plane (m)
    bool updateFrame = false;
    float _goalKeeperZ = -0.5f;
    ArmSystem armLeft, armRight;
    MaterialRef _matGK;

    void awake() override;
    void start() override;
    void onDestroy() override;
    void fixedUpdate() override;
    void update() override;
    void onAnimatorIK(int layer) override;
    void lateUpdate() override;
    void onCollisionEnter(const Collision& collision) override;

    void eventShootBegin();
    void eventShootFinish(bool isGoal, Area area);
    /// Back to the idle stance for a new turn.
    void reset();
    /// End of the idle animation.
    void onAnimEnd_Idle();
    /// The stance for the ball's current spot: on the bisector of the posts at _goalKeeperZ.
    void placeGK();
    void setUniform(Country country);
    float GetHitWeight(const Curve& curve) const;
    void UpdateIK();

    static void describe(Fields& f);

private:
    void evaluateTarget();
    void pushParams();
    void checkJump();
    Ref<RigidBody> _ballBody;
    bool hitRaised_ = false; ///< EventBallHitGK was raised in this shot
};

} // namespace topbin
