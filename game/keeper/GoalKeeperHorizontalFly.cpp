/*
 * Slides the keeper sideways during a dive, so that his hands cover more than the animation alone
 * reaches. While a shot runs, update() plans the slide in calculateFlyingDistance() as long as he
 * stands, then moves him along the plan by the dive's normalised time, and lets moveAfterSave()
 * drift him on afterwards. It also drives the "move" parameter for sidesteps, by the plan under AI
 * control, or by keys, buttons and touch for a human.
 */
#include "game/keeper/GoalKeeperHorizontalFly.h"

#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "game/keeper/GoalDetermine.h"
#include "game/keeper/GoalKeeper.h"
#include "game/keeper/GoalKeeperClone.h"
#include "game/keeper/GoalKeeperLevel.h"
#include "game/shot/Shoot.h"

#include <algorithm>
#include <cmath>

namespace topbin {

void GoalKeeperHorizontalFly::awake() {
    share = std::static_pointer_cast<GoalKeeperHorizontalFly>(shared());
    _isShoot = false;
    _cachedTrans = gameObject().transformRef();
}

void GoalKeeperHorizontalFly::start() { startRoutine(startUp()); }

Routine GoalKeeperHorizontalFly::startUp() {
    _goalKeeper = gameObject().getComponentShared<GoalKeeper>();
    _animator = gameObject().getComponentShared<Animator>();
    setFlyDistance(0.5f);
    Shoot::EventShoot.add(this, &GoalKeeperHorizontalFly::eventShoot);
    GoalDetermine::EventFinishShoot.add(this, &GoalKeeperHorizontalFly::finishShoot);
    // Lookups and subscriptions are done before this wait, so a kick within it is still heard.
    co_await endOfFrame();
    IsAIControl(true);
}

void GoalKeeperHorizontalFly::onDestroy() {
    Shoot::EventShoot.remove(this, &GoalKeeperHorizontalFly::eventShoot);
    GoalDetermine::EventFinishShoot.remove(this, &GoalKeeperHorizontalFly::finishShoot);
}

void GoalKeeperHorizontalFly::IsAIControl(bool value) {
    _isAIControl = value;
    if (alive(GoalKeeperLevel::share)) {
        if (value)
            GoalKeeperLevel::share->setGKPreviousLevel();
        else
            GoalKeeperLevel::share->setGKControlByHuman();
    }
    EventChangeIsAIControl(value);
}

void GoalKeeperHorizontalFly::setFlyDistance(float distance) {
    _deltaDistance = distance;
    // Listeners get a quarter of the distance: 0.5 is announced as 0.125.
    EventChangeFlyDistance(distance * 0.25f);
}

void GoalKeeperHorizontalFly::MoveGKToLeft() {
    if (_animator) _animator->setInteger("move", -1);
}

void GoalKeeperHorizontalFly::MoveGKToRight() {
    if (_animator) _animator->setInteger("move", 1);
}

// Has to be called in every frame the button is held; there is no release call, and 0 is ignored.
// The side is mirrored here, so heldMove_ is stored ready to use.
void GoalKeeperHorizontalFly::holdSidestep(int move) {
    if (move == 0) return;
    if (stepsFromFront) move = -move;
    heldMove_ = move;
    heldFrame_ = time().frameCount();
    if (_animator) _animator->setInteger("move", move);
}

int GoalKeeperHorizontalFly::heldSidestep() const {
    const Input& in = input();
    const bool left = in.getKey(Key::LeftArrow) || in.getKey(Key::A);
    const bool right = in.getKey(Key::RightArrow) || in.getKey(Key::D);
    // Keys win over buttons. Left and right together cancel out and fall through to the button.
    if (left != right) return (left ? -1 : 1) * (stepsFromFront ? -1 : 1);
    // A button's holder may run its update before or after this one in a frame.
    return time().frameCount() - heldFrame_ <= 1 ? heldMove_ : 0;
}

void GoalKeeperHorizontalFly::eventShoot() {
    _isShoot = true;
    planned_ = false;
}

void GoalKeeperHorizontalFly::finishShoot(bool, Area) { _isShoot = false; }

void GoalKeeperHorizontalFly::reset() {
    _postSaveMoveDurationDeltaTime = 0;
    justFinishSaving = false;
    _isShoot = false;
}

void GoalKeeperHorizontalFly::calculateFlyingDistance() {
    if (!_goalKeeper || !_goalKeeper->_ballTarget || !alive(GoalKeeperClone::share)) return;
    const float tx = _goalKeeper->_ballTarget->position().x;
    const float x = _cachedTrans->position().x;
    _sign = tx - x >= 0 ? 1.0f : -1.0f;
    // _direction is 0 when the target lies at least _minDistance toward smaller x, the side of the
    // right hand.
    const float reach = _goalKeeper->_direction == 0 ? GoalKeeperClone::share->nearDistanceRight
                                                     : GoalKeeperClone::share->nearDistanceLeft;
    const float a = std::abs(tx - x);
    const float cover = reach + _deltaDistance;
    if (_isAIControl && _animator) {
        _animator->setInteger("move", 0);
        if (a > reach + 0.3f * _deltaDistance) _animator->setInteger("move", int(-_sign));
    }
    planned_ = true;
    // With a reach of 1.2 and _deltaDistance 0.5, a target 1.5 away gives 0.3 and the hands just
    // meet it; one 2 away is capped at 1.7 - 1.2 = 0.5. A target 1 away gives -0.2, so the body
    // moves back from it.
    deltaX = std::min(a, cover) - reach;
    beginX = x;
    endX = x + deltaX * _sign;
    _postSaveMoveSpeed = 2 * deltaX;
}

void GoalKeeperHorizontalFly::moveAfterSave() {
    const float dt = time().deltaTime();
    _postSaveMoveDurationDeltaTime += dt;
    if (_postSaveMoveDurationDeltaTime >= _postSaveMoveDuration) {
        _postSaveMoveDurationDeltaTime = 0;
        justFinishSaving = false;
        // Ends the slide for this shot even if no result has been raised yet. This frame's step
        // below is still made.
        _isShoot = false;
    }
    Vec3 p = _cachedTrans->position();
    p.x += dt * _postSaveMoveSpeed * _sign;
    _cachedTrans->setPosition(p);
}

void GoalKeeperHorizontalFly::update() {
    if (!_animator) return;
    const std::string state = _animator->currentStateName(0);
    const bool standing = state == "idle" || state == "move left" || state == "move right";
    if (_isShoot) {
        if (standing) {
            calculateFlyingDistance();
        } else if (state == "save") {
            const float t = _animator->currentNormalizedTime(0);
            // A dive that starts with the kick has had no standing frame to plan in; sliding on
            // the last shot's plan would throw the keeper back to where he stood then.
            if (!planned_ || (_superGoalKeeper && t < 0.5f)) calculateFlyingDistance();
            normalizedTime = t;
            // The clamp keeps the body between beginX and endX whatever the curve returns.
            const float f = std::clamp(_curve.evaluate(t), 0.0f, 1.0f);
            valX = beginX + (endX - beginX) * f;
            Vec3 p = _cachedTrans->position();
            _cachedTrans->setPosition(Vec3(valX, p.y, p.z));
            isSaving = true;
            justFinishSaving = false;
        } else {
            isSaving = false;
        }
        // Only a state that is neither standing nor "save" clears isSaving, so the drift starts
        // when the dive passes into such a state.
        if (previousIsSaving && !isSaving) justFinishSaving = true;
        previousIsSaving = isSaving;
    } else if (_isAIControl && _animator->enabled()) {
        _animator->setInteger("move", 0);
    }
    if (justFinishSaving) moveAfterSave();
    // A human's sidestep lasts only while the screen is touched, or a move button or key is held.
    if (!_isAIControl && standing && _animator->enabled()) {
        if (const int held = heldSidestep())
            _animator->setInteger("move", held);
        else if (input().touchCount() == 0)
            _animator->setInteger("move", 0);
    }
}

void GoalKeeperHorizontalFly::describe(Fields& f) {
    f.field("_superGoalKeeper", &GoalKeeperHorizontalFly::_superGoalKeeper);
    f.field("_curve", &GoalKeeperHorizontalFly::_curve);
    f.field("_postSaveMoveDuration", &GoalKeeperHorizontalFly::_postSaveMoveDuration);
    f.method("MoveGKToLeft", &GoalKeeperHorizontalFly::MoveGKToLeft);
    f.method("MoveGKToRight", &GoalKeeperHorizontalFly::MoveGKToRight);
    f.method("IsAIControl",
             static_cast<void (GoalKeeperHorizontalFly::*)(bool)>(&GoalKeeperHorizontalFly::IsAIControl));
}

} // namespace topbin
