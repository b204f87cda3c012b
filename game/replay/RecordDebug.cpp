#include "game/replay/RecordDebug.h"

#include "engine/core/Log.h"
#include "game/ai/DemoShoot.h"
#include "game/replay/GoalKeeperRecord.h"
#include "game/replay/ShootRecord.h"
#include "game/shot/CameraManager.h"
#include "game/shot/Shoot.h"

namespace topbin {

void RecordDebug::Replay() {
    if (!alive(ShootRecord::share) || !alive(Shoot::share) || !alive(DemoShoot::share)) {
        Log::warning("Replay needs ShootRecord, Shoot and DemoShoot in the scene");
        return;
    }
    // Before the first recorded kick there is no kick spot: the turn stays where it is rather
    // than putting the ball on the goal line.
    if (!ShootRecord::share->ballRecordPosRot.empty()) {
        const Vec3 spot = ShootRecord::share->posBallReplay;
        Shoot::share->BallPositionX(spot.x);
        Shoot::share->BallPositionZ(spot.z);
    }
    // A turn at the same spot; its EventDidPrepareNewTurn ends both recordings.
    DemoShoot::share->Reset(false);
    startRoutine(replayAfterReset());
}

Routine RecordDebug::replayAfterReset() {
    co_await waitSeconds(1);
    if (alive(CameraManager::share)) CameraManager::share->MoveCameraWhenShoot();
    if (alive(ShootRecord::share)) ShootRecord::share->shouldReplay = true;
    if (alive(GoalKeeperRecord::share)) GoalKeeperRecord::share->Replay();
}

void RecordDebug::StopReplay() {
    if (alive(ShootRecord::share)) ShootRecord::share->shouldReplay = false;
    if (alive(GoalKeeperRecord::share)) GoalKeeperRecord::share->StopReplay();
}

void RecordDebug::describe(Fields& f) {
    f.method("Replay", &RecordDebug::Replay);
    f.method("StopReplay", &RecordDebug::StopReplay);
}

} // namespace topbin
