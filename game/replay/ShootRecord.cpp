#include "game/replay/ShootRecord.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/RigidBody.h"
#include "game/shot/Shoot.h"

namespace topbin {
namespace {
RigidBody* ballBody() { return alive(Shoot::share) ? Shoot::share->_ball.get() : nullptr; }
} // namespace

void ShootRecord::awake() { share = std::static_pointer_cast<ShootRecord>(shared()); }

void ShootRecord::start() {
    Shoot::EventDidPrepareNewTurn.add(this, &ShootRecord::OnPreparedNextTurn);
    Shoot::EventShoot.add(this, &ShootRecord::OnShoot);
}

void ShootRecord::onDestroy() {
    Shoot::EventDidPrepareNewTurn.remove(this, &ShootRecord::OnPreparedNextTurn);
    Shoot::EventShoot.remove(this, &ShootRecord::OnShoot);
}

void ShootRecord::OnPreparedNextTurn() {
    shouldCapture = false;
    shouldReplay = false;
    _index = 0;
    if (alive(Shoot::share)) ballNearLimit = -0.5f * Shoot::share->_ballControlLimit;
}

void ShootRecord::OnShoot() {
    RigidBody* ball = ballBody();
    if (!ball) return;
    posBallReplay = ball->position();
    // A replay still waiting for samples (none were recorded) must not replay this kick's own.
    shouldReplay = false;
    _index = 0;
    // clear() keeps the capacity, so later shots sample without allocating.
    ballRecordPosRot.clear();
    ballRecordSpeed.clear();
    shouldCapture = true;
}

void ShootRecord::lateUpdate() {
    if (!shouldCapture) return;
    RigidBody* ball = ballBody();
    if (!ball) return;
    const Transform& t = ball->transform();
    const Vec3 pos = t.position();
    ballRecordPosRot.emplace_back(pos, t.eulerAngles());
    ballRecordSpeed.emplace_back(ball->velocity(), ball->angularVelocity());
    if (pos.z >= ballNearLimit && !fullRecord) shouldCapture = false;
}

void ShootRecord::update() {
    // With nothing recorded the replay waits, doing nothing, until the next turn.
    if (!shouldReplay || _index >= int(ballRecordPosRot.size())) return;
    RigidBody* ball = ballBody();
    if (!ball) return;
    const BallDataRecord& sample = ballRecordPosRot[size_t(_index)];
    Transform& t = ball->transform();
    t.setPosition(sample.speed);
    t.setEulerAngles(sample.angularSpeed);
    ++_index;
    if (_index < int(ballRecordPosRot.size())) return;
    // Physics flies the rest of the shot again from the last sample.
    if (!ballRecordSpeed.empty()) {
        ball->setVelocity(ballRecordSpeed.back().speed);
        ball->setAngularVelocity(ballRecordSpeed.back().angularSpeed);
    }
    shouldReplay = false;
    _index = 0;
}

void ShootRecord::describe(Fields& f) { f.field("fullRecord", &ShootRecord::fullRecord); }

} // namespace topbin
