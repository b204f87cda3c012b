/*
 * Runs the keeper through one turn. reset() puts him in the idle stance with diving locked; the
 * kick unlocks it through eventShootBegin(), and each physics step then turns the predicted
 * crossing point into dive parameters, feeds them to his own and the mirror's animator, and asks
 * checkJump() whether to dive. update() follows the animation state and decides which parameters
 * may still change, while the IK methods draw the hands to the target until the ball is touched.
 * The shot result from GoalDetermine sets _isShootEnd, which stops the physics-step work.
 */
#include "game/keeper/GoalKeeper.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/keeper/GoalDetermine.h"
#include "game/keeper/GoalKeeperClone.h"
#include "game/shot/BallTarget.h"
#include "game/shot/Shoot.h"

#include <algorithm>
#include <cmath>

namespace topbin {

namespace {

// These names must match the animator's states and the ones checkJump() plays. A state in neither
// group makes update() stop the parameters.
bool isDiveState(const std::string& s) { return s == "save" || s == "save center"; }
bool isStandState(const std::string& s) { return s == "idle" || s == "move left" || s == "move right"; }

std::string vecText(const Vec3& v) {
    return "(" + toText(v.x) + ", " + toText(v.y) + ", " + toText(v.z) + ")";
}

} // namespace

void GoalKeeper::awake() {
    share = std::static_pointer_cast<GoalKeeper>(shared());
    _cachedTrans = gameObject().transformRef();
    _animator = gameObject().getComponentShared<Animator>();
}

void GoalKeeper::start() {
    Shoot::EventShoot.add(this, &GoalKeeper::eventShootBegin);
    GoalDetermine::EventFinishShoot.add(this, &GoalKeeper::eventShootFinish);
    if (alive(BallTarget::share)) _ballTarget = BallTarget::share->gameObject().transformRef();
    if (alive(GoalKeeperClone::share))
        _animatorSave = GoalKeeperClone::share->gameObject().getComponentShared<Animator>();
    if (alive(Shoot::share) && Shoot::share->_ball) {
        _ballBody = Shoot::share->_ball;
        _ball = Shoot::share->_ball->gameObject().transformRef();
    }
    // No shot is running yet, so fixedUpdate() stays idle until the first kick.
    _isShootEnd = true;
}

void GoalKeeper::onDestroy() {
    Shoot::EventShoot.remove(this, &GoalKeeper::eventShootBegin);
    GoalDetermine::EventFinishShoot.remove(this, &GoalKeeper::eventShootFinish);
}

void GoalKeeper::eventShootBegin() {
    // Unlocks checkJump(), which runs once per physics step until it starts a dive.
    _isJumped = false;
    _isShootEnd = false;
    hitRaised_ = false;
}

void GoalKeeper::eventShootFinish(bool, Area) { _isShootEnd = true; }

void GoalKeeper::reset() {
    _isTouchedTheBall = 1;
    // Counts as already jumped, so no dive can start between the reset and the next kick.
    _isJumped = true;
    if (_animator) _animator->play("idle", 0, 0);
    placeGK();
}

void GoalKeeper::onAnimEnd_Idle() {
    // An idle lap can end while the ball is in the air; resetting then would cancel the dive.
    if (!_isShootEnd) return;
    reset();
}

void GoalKeeper::placeGK() {
    // The shot controller resets the turn in its own start, which may come before ours.
    if (!_ball && alive(Shoot::share) && Shoot::share->_ball)
        _ball = Shoot::share->_ball->gameObject().transformRef();
    if (!_ball || !alive(GoalDetermine::share) || !GoalDetermine::share->_poleLeft ||
        !GoalDetermine::share->_poleRight)
        return;
    const Vec3 b = _ball->position();
    const Vec3 l = GoalDetermine::share->_poleLeft->position();
    const Vec3 r = GoalDetermine::share->_poleRight->position();
    // Drops the height: in the Vec2 values below, y holds the world z.
    auto flat = [](Vec3 v) { return Vec2(v.x, v.z); };
    float toLeft = glm::length(flat(l) - flat(b));
    float d = toLeft > 0 ? glm::length(flat(r) - flat(b)) / toLeft : 1.0f;
    // The bisector of the angle at the ball cuts the line between the posts in the ratio of the
    // ball's distances to them. With posts at x = -3 and 3, z = 0, and the ball at (3, -8), the
    // distances are 10 and 8, d is 0.8 and p.x is 0.6 / 1.8 = 0.33.
    Vec2 p = (flat(r) + d * flat(l)) / (1 + d);
    // Share of the way from the ball to p at which z reaches _goalKeeperZ. In the same example
    // (-0.5 + 8) / 8 = 0.9375, which puts the keeper at x = 0.5, z = -0.5. The clamp keeps him
    // between ball and goal line; a ball level with p gives 0 instead of a division by zero.
    float m = p.y != b.z ? std::clamp((_goalKeeperZ - b.z) / (p.y - b.z), 0.0f, 1.0f) : 0.0f;
    Vec3 pos(b.x + (p.x - b.x) * m, 0, b.z + (p.y - b.z) * m);
    _cachedTrans->setPosition(pos);
    Log::info(format("<color=#c3ff44>Place GK Pos = {0}</color>", vecText(pos)));
}

void GoalKeeper::setUniform(Country country) {
    if (!_matGK) return;
    auto names = enumNames(static_cast<Country*>(nullptr));
    // A negative value wraps to a huge index and is caught by the size check below.
    size_t i = size_t(int(country));
    if (i >= names.size()) return;
    _matGK->mainTexture =
        Texture::load(engine().assets(), "Uniform/UniformFootball_" + std::string(names[i]));
}

void GoalKeeper::evaluateTarget() {
    float dx = _ballTarget->position().x - _cachedTrans->position().x;
    _distance =
        (std::clamp(std::abs(dx), _minDistance, _maxDistance) - _minDistance) / (_maxDistance - _minDistance);
    _direction = (std::clamp(dx, -_minDistance, _minDistance) + _minDistance) / (2 * _minDistance);
    _height = (std::clamp(_ballTarget->position().y, _minHeight, _maxHeight) - _minHeight) /
              (_maxHeight - _minHeight);
}

void GoalKeeper::pushParams() {
    if (!_animator || !_animator->enabled()) return;
    // The mirror gets the same values as the keeper, because checkJump() takes the dive's length
    // from the mirror's current state.
    Animator* animators[] = {_animator.get(), _animatorSave.get()};
    for (Animator* a : animators) {
        if (!a) continue;
        if (_updateDirection) a->setFloat("direction", _direction);
        a->setFloat("distance", _distance);
        // After a touch the height stays as it was, so the pose does not follow the target any
        // more.
        if (_isTouchedTheBall == 1) a->setFloat("height", _height);
    }
}

void GoalKeeper::checkJump() {
    if (!_animatorSave || !_ballBody || !_ballTarget) return;
    _jumpDuration = _animatorSave->currentStateLength(0) * _delayFactor;
    _speedBall = _ballBody->velocity().z;
    // Written as a negation so that a NaN speed also returns, along with a ball that stands still
    // or moves away.
    if (!(_speedBall > 0)) return;
    float t = (_ballTarget->position().z - _ballBody->position().z) / _speedBall;
    _timeLeftForBallToReachEndPoint = t;
    // Dives once the ball needs no longer than the dive itself. With a duration of 1 s, a ball 8
    // away at speed 10 has t = 0.8, so the dive starts now.
    if (t < 0 || t > _jumpDuration) return;
    _isJumped = true;
    // The later the start, the further into the clip it begins: (1 - 0.8) * 2 = 0.4 in that
    // example.
    _startTime = (_jumpDuration - t) * _predictFactor;
    // With the default limits, 0.1 corresponds to a target 0.6 to the side; anything nearer is
    // saved in the centre.
    if (_animator) _animator->play(_distance < 0.1f ? "save center" : "save", 0, _startTime);
    isShot = true;
}

void GoalKeeper::fixedUpdate() {
    if (_isShootEnd || !_ballTarget || !_ballBody) return;
    updateFrame = true;
    // Comes before checkJump(), which picks the dive state from this step's _distance.
    if (isEvaluateTarget) evaluateTarget();
    if (updateParams && _ballBody->position().z < 0) pushParams();
    if (!_isJumped) checkJump();
}

void GoalKeeper::update() {
    if (!_animator) return;
    const std::string state = _animator->currentStateName(0);
    if (isStandState(state)) {
        updateParams = true;
        _updateDirection = true;
    } else if (isDiveState(state)) {
        // checkJump() sets isShot when it plays the dive; the length is read once, when the
        // animator reports a dive state.
        if (isShot) {
            isShot = false;
            trueLength = _animator->currentStateLength(0);
        }
        updateParams = true;
        _updateDirection = false; // the side is frozen once the dive plays
    } else {
        updateParams = false;
        _updateDirection = false;
    }
}

// The product is 0 outside a dive, for a target at 2.5 or higher, and after a touch, when the
// factor _isTouchedTheBall is 0. In these cases the hands follow the animation alone.
float GoalKeeper::GetHitWeight(const Curve& curve) const {
    if (!_animator || !_ballTarget || !_ball) return 0;
    if (!isDiveState(_animator->currentStateName(0))) return 0;
    if (_ballTarget->position().y >= 2.5f) return 0;
    return curve.evaluate(_animator->currentNormalizedTime(0)) * float(_isTouchedTheBall) *
           distanceWeight.evaluate(std::abs(_ballTarget->position().z - _ball->position().z));
}

void GoalKeeper::UpdateIK() { hitWeight = GetHitWeight(freeHitWeight); }

void GoalKeeper::onAnimatorIK(int) {
    if (!_animator) return;
    UpdateIK();
    if (_ballTarget) {
        _animator->setIKPosition(AvatarIKGoal::LeftHand, _ballTarget->position());
        _animator->setIKPosition(AvatarIKGoal::RightHand, _ballTarget->position());
    }
    // The two hands share the weight by side: _direction 0.5 gives each a factor of 1, while 1
    // gives the left hand 2 and the right hand 0.
    _animator->setIKPositionWeight(AvatarIKGoal::LeftHand, 2 * _direction * hitWeight * _weight);
    _animator->setIKPositionWeight(AvatarIKGoal::RightHand, 2 * (1 - _direction) * hitWeight * _weight);
}

void GoalKeeper::lateUpdate() {
    // Set by fixedUpdate() while a shot runs, so the weight is refreshed here only in frames that
    // had such a physics step.
    if (!updateFrame) return;
    updateFrame = false;
    UpdateIK();
}

void GoalKeeper::onCollisionEnter(const Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->compareTag("Ball")) return;
    // Lets the hands go and freezes the height parameter; reset() sets it back to 1 for the next
    // turn.
    _isTouchedTheBall = 0;
    // Hands, arms and body are separate colliders: one save touches several of them.
    if (!_isShootEnd && !hitRaised_) {
        hitRaised_ = true;
        EventBallHitGK();
    }
}

void GoalKeeper::describe(Fields& f) {
    // The target, the animators and the cached transform are not listed, as awake() and start()
    // look them up.
    f.field("_minDistance", &GoalKeeper::_minDistance);
    f.field("_maxDistance", &GoalKeeper::_maxDistance);
    f.field("_minHeight", &GoalKeeper::_minHeight);
    f.field("_maxHeight", &GoalKeeper::_maxHeight);
    f.field("isEvaluateTarget", &GoalKeeper::isEvaluateTarget);
    f.field("_delayFactor", &GoalKeeper::_delayFactor);
    f.field("_predictFactor", &GoalKeeper::_predictFactor);
    f.field("_isTouchedTheBall", &GoalKeeper::_isTouchedTheBall);
    f.field("_weight", &GoalKeeper::_weight);
    f.field("freeHitWeight", &GoalKeeper::freeHitWeight);
    f.field("distanceWeight", &GoalKeeper::distanceWeight);
    f.field("_goalKeeperZ", &GoalKeeper::_goalKeeperZ);
    f.field("armLeft", &GoalKeeper::armLeft);
    f.field("armRight", &GoalKeeper::armRight);
    f.field("_matGK", &GoalKeeper::_matGK);
    f.field("_ball", &GoalKeeper::_ball);
    f.method("onAnimEnd_Idle", &GoalKeeper::onAnimEnd_Idle);
    f.method("reset", &GoalKeeper::reset);
}

} // namespace topbin
