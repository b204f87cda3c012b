/*
 * Lets the automatic shooter and keeper play by themselves: control is handed over once the first
 * frame has ended, and prepared turns schedule a kick while AutoShoot() is on.
 */
#include "game/ai/DemoShootAI.h"

#include "engine/core/SceneObject.h"
#include "game/ai/ShootAI.h"
#include "game/keeper/GoalKeeperHorizontalFly.h"
#include "game/shot/RunAfter.h"
#include "game/shot/Shoot.h"
#include "game/shot/SwitchCamera.h"

namespace topbin {

void DemoShootAI::awake() {
    AutoShoot(forceShootByAI);
    Shoot::EventDidPrepareNewTurn.add(this, &DemoShootAI::OnNewTurn);
}

void DemoShootAI::onDestroy() { Shoot::EventDidPrepareNewTurn.remove(this, &DemoShootAI::OnNewTurn); }

void DemoShootAI::start() { startRoutine(afterFirstFrame()); }

Routine DemoShootAI::afterFirstFrame() {
    co_await endOfFrame();
    if (alive(GoalKeeperHorizontalFly::share)) GoalKeeperHorizontalFly::share->IsAIControl(true);
    // With an automatic keeper and this flag set, ShootAI::update() would run the user's shot
    // instead and leave the kicked ball unsteered.
    if (alive(ShootAI::shareAI)) ShootAI::shareAI->willBeShootByUser = false;
    if (alive(SwitchCamera::share)) SwitchCamera::share->IsFront(true);
}

void DemoShootAI::OnNewTurn() {
    // Runs ahead of the AutoShoot() check, so a new turn cancels the waiting kick even when
    // automatic shooting was switched off meanwhile.
    RunAfter::removeTasks(&gameObject());
    if (!AutoShoot()) return;
    RunAfter::runAfter(
        engine(), &gameObject(),
        [] {
            if (alive(ShootAI::shareAI)) ShootAI::shareAI->shoot();
        },
        shootAfter);
}

void DemoShootAI::describe(Fields& f) {
    f.field("forceShootByAI", &DemoShootAI::forceShootByAI);
    f.field("shootAfter", &DemoShootAI::shootAfter);
    f.method("AutoShoot", static_cast<void (DemoShootAI::*)(bool)>(&DemoShootAI::AutoShoot));
}

} // namespace topbin
