/*
 * Returns the shared practice pieces to their starting state between shots and keeps the choice of
 * a wall across turns. Both button handlers end in Reset(), which resets the ball first because
 * placeWall() reads the ball's position. A piece that is absent is skipped, so a scene may do
 * without a wall, a keeper or slow motion.
 */
#include "game/ai/DemoShoot.h"

#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "game/ai/ShootAI.h"
#include "game/keeper/GoalDetermine.h"
#include "game/keeper/GoalKeeper.h"
#include "game/keeper/GoalKeeperHorizontalFly.h"
#include "game/keeper/GoalKeeperLevel.h"
#include "game/shot/CameraManager.h"
#include "game/shot/SlowMotion.h"
#include "game/shot/Wall.h"

namespace topbin {

void DemoShoot::awake() { share = std::static_pointer_cast<DemoShoot>(shared()); }

void DemoShoot::start() { startRoutine(applyInitialLevel()); }

Routine DemoShoot::applyInitialLevel() {
    co_await endOfFrame();
    if (alive(GoalKeeperLevel::share)) GoalKeeperLevel::share->setLevel(initialGKLevel);
}

void DemoShoot::IsWallKick(bool value) {
    // Stored before the wall check, so a choice made without a live wall still reaches the next
    // Reset() that finds one.
    _isWallKick = value;
    if (!alive(Wall::share)) return;
    Wall::share->IsWall(value);
    if (value) placeWall();
}

// Callers check first that Wall::share is alive; here only the ball is checked, and without one
// the wall keeps its place.
void DemoShoot::placeWall() {
    if (alive(Shoot::share) && Shoot::share->_ball) Wall::share->setWall(Shoot::share->_ball->position());
}

void DemoShoot::Reset(bool shouldRandomNewPos) {
    if (ShootAI* ai = ShootAI::shareAI.get()) {
        if (shouldRandomNewPos)
            ai->reset();
        else
            ai->reset(ai->BallPositionX(), ai->BallPositionZ());
    }
    if (alive(SlowMotion::share)) SlowMotion::share->reset();
    // Also restores normal speed in a scene without a SlowMotion instance.
    time().setTimeScale(1);
    if (auto* fly = GoalKeeperHorizontalFly::share.get(); fly && !fly->destroyed()) {
        fly->_postSaveMoveDurationDeltaTime = 0;
        fly->justFinishSaving = false;
        fly->_isShoot = false;
    }
    if (alive(GoalKeeper::share)) GoalKeeper::share->reset();
    if (alive(GoalDetermine::share)) GoalDetermine::share->_goalCheck = false;
    if (alive(Wall::share)) {
        Wall::share->IsWall(_isWallKick);
        if (_isWallKick) placeWall();
    }
    if (alive(CameraManager::share)) CameraManager::share->reset();
}

void DemoShoot::describe(Fields& f) {
    f.field("initialGKLevel", &DemoShoot::initialGKLevel);
    f.field("_isWallKick", &DemoShoot::_isWallKick);
    f.method("OnClick_NewTurnRandomPosition", &DemoShoot::OnClick_NewTurnRandomPosition);
    f.method("OnClick_NewTurnSamePosition", &DemoShoot::OnClick_NewTurnSamePosition);
    f.method("IsWallKick", static_cast<void (DemoShoot::*)(bool)>(&DemoShoot::IsWallKick));
}

} // namespace topbin
