/*
 * Samples the keeper once per frame from the kick until the next turn is prepared, then plays the
 * samples back one per frame beside the animator's own recording. OnShoot opens a recording and
 * OnPreparedNextTurn closes it; Replay belongs after that, since playback ends at the recorder's
 * stop time. The sample lists are read with one shared index, _index, while _timer adds up the
 * recorded frame steps and drives the animator.
 */
#include "game/replay/GoalKeeperRecord.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/keeper/GoalKeeperHorizontalFly.h"
#include "game/keeper/GoalKeeperRootMotion.h"
#include "game/shot/Shoot.h"

namespace topbin {
namespace {
bool complete(const ArmSystem& arm) { return arm.bone1 && arm.bone2 && arm.bone3; }
} // namespace

// The poses are local, so the arms stay right relative to a body that positionGK moves.
BoneData::BoneData(const Transform& b1, const Transform& b2, const Transform& b3)
    : bone1(b1.localPosition(), b1.localRotation()), bone2(b2.localPosition(), b2.localRotation()),
      bone3(b3.localPosition(), b3.localRotation()) {}

void GoalKeeperRecord::awake() { share = std::static_pointer_cast<GoalKeeperRecord>(shared()); }

void GoalKeeperRecord::start() {
    // With no keeper the references stay empty, and capture and playback skip what they lack.
    if (alive(GoalKeeper::share)) {
        GoalKeeper& gk = *GoalKeeper::share;
        _animatorGK = gk.gameObject().getComponentShared<Animator>();
        _transGK = gk.gameObject().transformRef();
        armLeft = gk.armLeft;
        armRight = gk.armRight;
    }
    Shoot::EventDidPrepareNewTurn.add(this, &GoalKeeperRecord::OnPreparedNextTurn);
    Shoot::EventShoot.add(this, &GoalKeeperRecord::OnShoot);
}

void GoalKeeperRecord::onDestroy() {
    Shoot::EventDidPrepareNewTurn.remove(this, &GoalKeeperRecord::OnPreparedNextTurn);
    Shoot::EventShoot.remove(this, &GoalKeeperRecord::OnShoot);
}

void GoalKeeperRecord::OnShoot() {
    shouldCapture = true;
    // clear() keeps the capacity, so later shots sample without allocating.
    positionGK.clear();
    boneLeftRecord.clear();
    boneRightRecord.clear();
    _deltaTimeRecord.clear();
    // Without an animator the body is still sampled, since shouldCapture is already set.
    if (!_animatorGK) return;
    _animatorGK->startRecording();
    Log::info("Start Record time : " + toText(_animatorGK->recorderStartTime()));
}

void GoalKeeperRecord::OnPreparedNextTurn() {
    shouldCapture = false;
    if (_animatorGK) {
        _animatorGK->stopRecording();
        Log::info("End Record time : " + toText(_animatorGK->recorderStopTime()));
    }
    // Runs at every new turn, replay or not, so the keeper's components are switched on and his
    // animator is restarted each time.
    StopReplay();
}

void GoalKeeperRecord::lateUpdate() {
    if (shouldCapture && _transGK) {
        positionGK.push_back(_transGK->position());
        // A keeper without arm bones still replays its body; playback checks each list apart.
        if (complete(armLeft)) boneLeftRecord.emplace_back(*armLeft.bone1, *armLeft.bone2, *armLeft.bone3);
        if (complete(armRight))
            boneRightRecord.emplace_back(*armRight.bone1, *armRight.bone2, *armRight.bone3);
        _deltaTimeRecord.push_back(time().deltaTime());
    }
    if (shouldReplay) playbackStep();
}

void GoalKeeperRecord::Replay() {
    // Left running, these components would move the keeper against the samples.
    // GoalKeeperRootMotion stays enabled and just has its flag cleared, which onAnimatorMove
    // checks.
    if (alive(GoalKeeper::share)) GoalKeeper::share->setEnabled(false);
    if (alive(GoalKeeperHorizontalFly::share)) GoalKeeperHorizontalFly::share->setEnabled(false);
    if (alive(GoalKeeperRootMotion::share)) GoalKeeperRootMotion::share->_shouldMove = false;
    _timer = 0;
    _index = 0;
    if (_animatorGK) {
        _animatorGK->startPlayback();
        // Start from the first frame, not where the last replay left the clock.
        _animatorGK->playbackTime = _timer;
    }
    shouldReplay = true;
}

void GoalKeeperRecord::playbackStep() {
    if (_animatorGK) _animatorGK->playbackTime = _timer;
    const size_t i = size_t(_index);
    if (i < positionGK.size() && _transGK) _transGK->setPosition(positionGK[i]);
    if (i < boneLeftRecord.size()) ApplyBoneRecordedData(armLeft, boneLeftRecord[i]);
    if (i < boneRightRecord.size()) ApplyBoneRecordedData(armRight, boneRightRecord[i]);
    // The step comes from the recording, not from the current clock: with samples of 0.02 s the
    // animator is set to 0, 0.02 and 0.04 on successive frames, in step with the positions.
    if (i < _deltaTimeRecord.size()) _timer += _deltaTimeRecord[i];
    _index = int(i) + 1;
    // Without an animator the end is 0, so the replay stops after its first sample.
    const float end = _animatorGK ? _animatorGK->recorderStopTime() : 0.0f;
    if (_timer >= end) {
        _timer = end;
        StopReplay();
    }
}

void GoalKeeperRecord::ApplyBoneRecordedData(const ArmSystem& solver, const BoneData& boneData) {
    if (!complete(solver)) return;
    solver.bone1->setLocalRotation(boneData.bone1.rot);
    solver.bone2->setLocalRotation(boneData.bone2.rot);
    solver.bone3->setLocalRotation(boneData.bone3.rot);
}

void GoalKeeperRecord::StopReplay() {
    if (_animatorGK) _animatorGK->stopPlayback();
    shouldReplay = false;
    if (alive(GoalKeeper::share)) GoalKeeper::share->setEnabled(true);
    if (alive(GoalKeeperHorizontalFly::share)) GoalKeeperHorizontalFly::share->setEnabled(true);
    if (alive(GoalKeeperRootMotion::share)) GoalKeeperRootMotion::share->_shouldMove = true;
    startRoutine(restartAnimator());
}

Routine GoalKeeperRecord::restartAnimator() {
    // Off for one frame and on again: the animator starts over from a clean state.
    co_await endOfFrame();
    // The reference is tested again after each wait, as the animator may be gone by then.
    if (_animatorGK) _animatorGK->setEnabled(false);
    co_await endOfFrame();
    if (_animatorGK) _animatorGK->setEnabled(true);
}

void GoalKeeperRecord::describe(Fields&) {}

} // namespace topbin
