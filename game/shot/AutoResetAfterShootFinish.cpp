/*
 * The chain runs from shot result to delayed task to demo reset. The task is queued under this
 * component's game object as owner, and a new turn arriving first cancels it by that same key.
 */
#include "game/shot/AutoResetAfterShootFinish.h"

#include "engine/core/SceneObject.h"
#include "game/ai/DemoShoot.h"
#include "game/keeper/GoalDetermine.h"
#include "game/shot/RunAfter.h"
#include "game/shot/Shoot.h"

namespace topbin {

void AutoResetAfterShootFinish::start() {
    randomNewPos_ = true;
    GoalDetermine::EventFinishShoot.add(this, &AutoResetAfterShootFinish::OnShootFinished);
    Shoot::EventDidPrepareNewTurn.add(this, &AutoResetAfterShootFinish::OnNewTurn);
}

void AutoResetAfterShootFinish::onDestroy() {
    GoalDetermine::EventFinishShoot.remove(this, &AutoResetAfterShootFinish::OnShootFinished);
    Shoot::EventDidPrepareNewTurn.remove(this, &AutoResetAfterShootFinish::OnNewTurn);
}

void AutoResetAfterShootFinish::OnShootFinished(bool, Area) {
    RunAfter::runAfter(
        engine(), &gameObject(),
        [this] {
            // The flag is read when the delay ends, so a change made during the wait still counts.
            if (DemoShoot::share) DemoShoot::share->Reset(randomNewPos_);
        },
        resetAfter);
}

void AutoResetAfterShootFinish::OnNewTurn() { RunAfter::removeTasks(&gameObject()); }

void AutoResetAfterShootFinish::describe(Fields& f) {
    f.field("resetAfter", &AutoResetAfterShootFinish::resetAfter);
}

} // namespace topbin
