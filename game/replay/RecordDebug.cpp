#include "game/replay/RecordDebug.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "game/ai/DemoShoot.h"
#include "game/replay/GoalKeeperRecord.h"
#include "game/replay/ShootRecord.h"
#include "game/shot/CameraManager.h"
#include "game/shot/Shoot.h"

namespace topbin {

void RecordDebug::start() { Shoot::EventDidPrepareNewTurn.add(this, &RecordDebug::OnPreparedNextTurn); }

void RecordDebug::onDestroy() {
    Shoot::EventDidPrepareNewTurn.remove(this, &RecordDebug::OnPreparedNextTurn);
}

void RecordDebug::Replay() {
    if (!alive(ShootRecord::share) || !alive(Shoot::share) || !alive(DemoShoot::share)) {
        Log::warning("Replay needs ShootRecord, Shoot and DemoShoot in the scene");
        return;
    }
    if (_replaying) return; // one at a time: a second press would only restart it
    ShootRecord& shots = *ShootRecord::share;
    if (shots.ballRecordPosRot.empty()) {
        // Before the first recorded kick there is no kick spot and nothing to show: the turn is
        // prepared where it is and stays the player's, the camera behind the ball.
        prepareTurn(false);
        startRoutine(replayNothing());
        return;
    }
    // Mid-flight too: the turn prepared here ends both recordings, and the part of the flight
    // recorded so far is what is shown.
    Shoot& shoot = *Shoot::share;
    shoot.BallPositionX(shots.posBallReplay.x);
    shoot.BallPositionZ(shots.posBallReplay.z);
    prepareTurn(false);
    // The kicker of the shot has kicked; a fresh one at his stand takes the run-up again.
    shoot.spawnKicker();
    // Watched, not played: no swipe is read until the next turn.
    shoot._isShooting = false;
    _replaying = true;
    startRoutine(replayAfterReset(++_run));
}

Routine RecordDebug::replayNothing() {
    co_await waitSeconds(1);
    if (alive(ShootRecord::share)) ShootRecord::share->shouldReplay = true;
    if (alive(GoalKeeperRecord::share)) GoalKeeperRecord::share->Replay();
}

Routine RecordDebug::replayAfterReset(int run) {
    auto current = [&] { return _replaying && run == _run && alive(Shoot::share); };
    co_await waitSeconds(1 - kickLead);
    if (!current()) co_return;
    if (Animator* kicker = Shoot::share->kickerAnimator()) kicker->setBool("shoot", true);
    co_await waitSeconds(kickLead);
    if (!current()) co_return;
    if (Animator* kicker = Shoot::share->kickerAnimator()) kicker->setBool("shoot", false);
    if (alive(CameraManager::share)) CameraManager::share->MoveCameraWhenShoot();
    if (alive(ShootRecord::share)) ShootRecord::share->shouldReplay = true;
    if (alive(GoalKeeperRecord::share)) GoalKeeperRecord::share->Replay();

    // The ball hands over to physics after its last sample, the keeper stops at the end of his
    // recording, which runs on to the turn after the shot; then the picture holds a moment.
    auto playing = [] {
        return (alive(ShootRecord::share) && ShootRecord::share->shouldReplay) ||
               (alive(GoalKeeperRecord::share) && GoalKeeperRecord::share->shouldReplay);
    };
    while (current() && playing())
        co_await nextFrame();
    co_await waitSeconds(holdAfter);
    if (current()) endReplay();
}

void RecordDebug::endReplay() {
    _replaying = false;
    ++_run;
    if (alive(ShootRecord::share)) ShootRecord::share->shouldReplay = false;
    if (alive(GoalKeeperRecord::share) && GoalKeeperRecord::share->shouldReplay)
        GoalKeeperRecord::share->StopReplay();
    // The turn that would have followed the shot: a new spot, the camera behind the ball.
    prepareTurn(true);
}

void RecordDebug::prepareTurn(bool newSpot) {
    if (!alive(DemoShoot::share)) return;
    _preparing = true;
    DemoShoot::share->Reset(newSpot);
    _preparing = false;
}

void RecordDebug::OnPreparedNextTurn() {
    // A turn prepared by anything else (the new-turn buttons, say) ends the replay where it is;
    // the recorders stop on their own.
    if (_preparing || !_replaying) return;
    _replaying = false;
    ++_run;
}

void RecordDebug::StopReplay() {
    if (_replaying) {
        endReplay();
        return;
    }
    if (alive(ShootRecord::share)) ShootRecord::share->shouldReplay = false;
    if (alive(GoalKeeperRecord::share)) GoalKeeperRecord::share->StopReplay();
}

void RecordDebug::describe(Fields& f) {
    f.field("kickLead", &RecordDebug::kickLead);
    f.field("holdAfter", &RecordDebug::holdAfter);
    f.method("Replay", &RecordDebug::Replay);
    f.method("StopReplay", &RecordDebug::StopReplay);
}

} // namespace topbin
