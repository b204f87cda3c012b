/*
 * Sets the scene up for a player in goal once the first frame has ended, then schedules an
 * automatic kick for each prepared turn while AutoShoot() is on. forceGKAtInit drives both halves:
 * it switches the kicking on in awake() and picks keeper control and camera side in
 * afterFirstFrame().
 */
#include "game/ai/DemoGoalKeeper.h"

#include "engine/core/SceneObject.h"
#include "game/ai/ShootAI.h"
#include "game/keeper/GoalKeeperHorizontalFly.h"
#include "game/shot/RunAfter.h"
#include "game/shot/Shoot.h"
#include "game/shot/SwitchCamera.h"
#include "game/tuning/GKHorizontalFlyDebug.h"

namespace topbin {

void DemoGoalKeeper::awake() {
    AutoShoot(forceGKAtInit);
    Shoot::EventDidPrepareNewTurn.add(this, &DemoGoalKeeper::OnNewTurn);
}

void DemoGoalKeeper::onDestroy() { Shoot::EventDidPrepareNewTurn.remove(this, &DemoGoalKeeper::OnNewTurn); }

void DemoGoalKeeper::start() { startRoutine(afterFirstFrame()); }

// After the keeper's own first frame, which hands him to the automatic control.
Routine DemoGoalKeeper::afterFirstFrame() {
    co_await endOfFrame();
    if (alive(GKHorizontalFlyDebug::share))
        GKHorizontalFlyDebug::share->OnToggle_BeGoalKeeper(forceGKAtInit);
    else if (alive(GoalKeeperHorizontalFly::share))
        GoalKeeperHorizontalFly::share->IsAIControl(!forceGKAtInit);
    if (alive(SwitchCamera::share)) SwitchCamera::share->IsFront(!forceGKAtInit);
}

void DemoGoalKeeper::OnNewTurn() {
    // Read when the turn is prepared, so switching AutoShoot off during the wait does not stop a
    // kick already scheduled.
    if (!AutoShoot()) return;
    RunAfter::runAfter(
        engine(), &gameObject(),
        [] {
            // Looked up at the kick, since the shooter may be gone after the wait.
            if (alive(ShootAI::shareAI)) ShootAI::shareAI->shoot();
        },
        shootAfter);
}

void DemoGoalKeeper::describe(Fields& f) {
    f.field("shootAfter", &DemoGoalKeeper::shootAfter);
    f.field("forceGKAtInit", &DemoGoalKeeper::forceGKAtInit);
    f.method("AutoShoot", static_cast<void (DemoGoalKeeper::*)(bool)>(&DemoGoalKeeper::AutoShoot));
}

} // namespace topbin
