/*
 * Between the kick and the result, every physics step extends the ball's present velocity in a
 * straight line to the end point's plane and puts a marker there. The kick event opens that window
 * and the result event closes it.
 */
#include "game/shot/BallTarget.h"

#include "game/keeper/GoalDetermine.h"
#include "game/shot/Shoot.h"
#include "game/util/Math3d.h"

namespace topbin {

void BallTarget::awake() { share = std::static_pointer_cast<BallTarget>(shared()); }

void BallTarget::start() {
    if (_ball) _ballRigidBody = _ball->gameObject().getComponentShared<RigidBody>();
    Shoot::EventShoot.add(this, &BallTarget::event_shoot);
    GoalDetermine::EventFinishShoot.add(this, &BallTarget::shootFinish);
}

void BallTarget::onDestroy() {
    Shoot::EventShoot.remove(this, &BallTarget::event_shoot);
    GoalDetermine::EventFinishShoot.remove(this, &BallTarget::shootFinish);
}

void BallTarget::event_shoot() { _isShoot = true; }

void BallTarget::shootFinish(bool, Area) { _isShoot = false; }

void BallTarget::fixedUpdate() {
    if (!_isShoot || !_ballRigidBody || !_ballTarget || !_endPoint || !_ball) return;
    Vec3 v = _ballRigidBody->velocity();
    Vec3 p = _ballRigidBody->position();
    Vec3 target(0);
    // Below about 0.03 m/s (0.001 squared) the ball has no useful direction, and the marker goes
    // to the world origin.
    if (sqrMagnitude(v) > 0.001f) {
        Vec3 dir = normalizedOrZero(v);
        Vec3 hit;
        if (Math3d::LinePlaneIntersection(hit, p, dir, _endPoint->up(), _endPoint->position())) {
            // Keeps the marker near the goal: a crossing at x = 9, y = 4 is shown at x = 5, y = 3.
            target = Vec3(glm::clamp(hit.x, -5.0f, 5.0f), glm::clamp(hit.y, 0.0f, 3.0f), hit.z);
        } else {
            // Without a crossing, the ball's own x and y are used, unclamped, at the plane's
            // depth.
            Vec3 b = _ball->position();
            target = Vec3(b.x, b.y, _endPoint->position().z);
        }
    }
    _ballTarget->setPosition(target);
    if (_ballTargetPrevious) _ballTargetPrevious->setPosition(p);
}

void BallTarget::describe(Fields& f) {
    f.field("_ball", &BallTarget::_ball);
    f.field("_ballTarget", &BallTarget::_ballTarget);
    f.field("_ballTargetPrevious", &BallTarget::_ballTargetPrevious);
    f.field("_endPoint", &BallTarget::_endPoint);
    f.field("_isShoot", &BallTarget::_isShoot);
}

} // namespace topbin
