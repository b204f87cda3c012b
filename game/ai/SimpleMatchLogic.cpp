/*
 * Runs a match as a loop driven by one shot counter, _count, whose parity says who shoots and
 * whose half is the turn index. NextTurn() resets the scene and sets up keeper control and camera
 * for the coming shot; the goal judge's result event then lands in EventShootFinish(), which
 * scores, advances _count and schedules NextTurn() again. The loop ends when NextTurn() finds the
 * turns used up and calls Finalize(), which schedules nothing more. Delayed steps are tied to this
 * game object, so a restart or destruction can cancel them.
 */
#include "game/ai/SimpleMatchLogic.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/ai/DuelPlayers.h"
#include "game/ai/ShootAI.h"
#include "game/keeper/GoalDetermine.h"
#include "game/keeper/GoalKeeper.h"
#include "game/keeper/GoalKeeperHorizontalFly.h"
#include "game/keeper/GoalKeeperLevel.h"
#include "game/shot/CameraManager.h"
#include "game/shot/RunAfter.h"
#include "game/shot/SlowMotion.h"
#include "game/shot/SwitchCamera.h"
#include "game/shot/Wall.h"

#include <algorithm>

namespace topbin {

namespace {
constexpr float kAfterShot = 2; ///< seconds from a result to the next shot, and to the shooter's kick
}

void SimpleMatchLogic::CountGoalMe(int value) {
    _countGoalMe = value;
    if (textCountGoalMe) textCountGoalMe->text = toText(value);
}

void SimpleMatchLogic::CountGoalAi(int value) {
    _countGoalAI = value;
    if (textCountGoalAI) textCountGoalAI->text = toText(value);
}

void SimpleMatchLogic::start() {
    _curveLevel = _curveLevels.empty() ? 0 : _curveLevels[0];
    _difficultyShootLevel = _difficultyShootLevels.empty() ? 0 : _difficultyShootLevels[0];
    GoalDetermine::EventFinishShoot.add(this, &SimpleMatchLogic::EventShootFinish);
    if (alive(GoalKeeperLevel::share)) GoalKeeperLevel::share->setLevel(0);
    // Replaces the levels set above by entry 0 of each list; with an empty list the 0 from above
    // stays.
    OnChange_ShootAILevel(0);
    OnClick_RestartGame();
}

void SimpleMatchLogic::onDestroy() {
    GoalDetermine::EventFinishShoot.remove(this, &SimpleMatchLogic::EventShootFinish);
    // The delayed tasks capture this, so they must not outlive the component.
    RunAfter::removeTasks(&gameObject());
}

void SimpleMatchLogic::OnChange_ShootAILevel(float val) {
    // Truncation gives levels 0 to 3, and level 3 only at the very end of the range: 0.5 gives
    // int(1.5) = 1, 0.99 gives 2, 1 gives 3.
    const int level = int(3 * std::clamp(val, 0.0f, 1.0f));
    if (textLevelShootAI) textLevelShootAI->text = toText(level);
    // A list too short for the level keeps its previous value, so the two settings can come from
    // different levels.
    if (size_t(level) < _curveLevels.size()) _curveLevel = _curveLevels[size_t(level)];
    if (size_t(level) < _difficultyShootLevels.size())
        _difficultyShootLevel = _difficultyShootLevels[size_t(level)];
}

void SimpleMatchLogic::OnClick_RestartGame() {
    _count = 0;
    CountGoalMe(0);
    CountGoalAi(0);
    if (panelResult) panelResult->setActive(false);
    // A NextTurn() or DoShootAI() still pending from the old match would otherwise fire into the
    // new one.
    RunAfter::removeTasks(&gameObject());
    NextTurn();
}

void SimpleMatchLogic::NextTurn() {
    // With maxTurn 5 the match ends at _count 10, after five shots each.
    if (_count / 2 >= maxTurn) {
        Finalize();
        return;
    }
    if (textCountTurn) textCountTurn->text = toText(_count / 2 + 1);
    Reset();
    auto* fly = GoalKeeperHorizontalFly::share.get();
    const bool flyAlive = fly && !fly->destroyed();
    ShootAI* ai = ShootAI::shareAI.get();
    if (ai && ai->destroyed()) ai = nullptr;
    if (twoPlayers()) {
        // Both shots of a turn: one player swipes from the kicker's view while the other steps
        // the keeper, watching the same screen.
        if (flyAlive) {
            fly->stepsFromFront = true;
            fly->IsAIControl(false);
        }
        if (ai) ai->swipeWithHumanKeeper = true;
        if (alive(SwitchCamera::share)) SwitchCamera::share->IsFront(true);
        players->OnTurn(_count);
        return;
    }
    if (flyAlive) fly->stepsFromFront = false;
    // Undoes what a two-player turn may have left set on the shared shooter.
    if (ai) ai->swipeWithHumanKeeper = false;
    if (_count % 2 == 1) {
        if (flyAlive) fly->IsAIControl(false);
        if (alive(SwitchCamera::share)) SwitchCamera::share->IsFront(false);
        // NextTurn() itself runs kAfterShot after the previous result, so this kick comes about
        // two such delays, 4 seconds, after it.
        RunAfter::runAfter(
            engine(), &gameObject(), [this] { DoShootAI(); }, kAfterShot);
    } else {
        if (flyAlive) fly->IsAIControl(true);
        if (alive(SwitchCamera::share)) SwitchCamera::share->IsFront(true);
    }
}

void SimpleMatchLogic::Reset() {
    if (Shoot* shoot = Shoot::share.get(); shoot && !shoot->destroyed()) {
        // The second shot of a turn passes the ball's current spot back in, so both sides shoot
        // from the same place.
        if (_count % 2 == 1)
            shoot->reset(shoot->BallPositionX(), shoot->BallPositionZ());
        else
            shoot->reset();
    }
    if (alive(Wall::share)) {
        // The wall stands in every second turn, for both of its shots: _count 2 and 3, then 6 and
        // 7. It is placed from the ball's position, so the ball has to be reset first.
        Wall::share->IsWall((_count / 2) % 2 == 1);
        if (Wall::share->IsWall() && alive(Shoot::share) && Shoot::share->_ball)
            Wall::share->setWall(Shoot::share->_ball->position());
    }
    if (auto* fly = GoalKeeperHorizontalFly::share.get(); fly && !fly->destroyed()) fly->reset();
    if (alive(GoalKeeper::share)) GoalKeeper::share->reset();
    if (alive(GoalDetermine::share)) GoalDetermine::share->_goalCheck = false;
    if (alive(CameraManager::share)) CameraManager::share->reset();
    if (alive(SlowMotion::share)) SlowMotion::share->reset();
    time().setTimeScale(1);
}

void SimpleMatchLogic::DoShootAI() {
    if (ShootAI* ai = ShootAI::shareAI.get(); ai && !ai->destroyed())
        ai->shoot(Direction::Both, _curveLevel, _difficultyShootLevel);
}

void SimpleMatchLogic::EventShootFinish(bool isGoal, Area) {
    if (isGoal) {
        // _count still belongs to the shot just finished here; incrementing it before this test
        // would credit the goal to the other side.
        if (_count % 2 == 1)
            CountGoalAi(_countGoalAI + 1);
        else
            CountGoalMe(_countGoalMe + 1);
    }
    ++_count;
    RunAfter::runAfter(
        engine(), &gameObject(), [this] { NextTurn(); }, kAfterShot);
}

bool SimpleMatchLogic::twoPlayers() const { return players && players->twoPlayers(); }

void SimpleMatchLogic::Finalize() {
    if (textResult && twoPlayers()) {
        textResult->text = players->result(_countGoalMe, _countGoalAI);
    } else if (textResult) {
        // A win is assumed, then overwritten when the scores say otherwise: 2 against 3 is a loss,
        // 3 against 3 a duel.
        textResult->text = "You Won";
        if (_countGoalMe < _countGoalAI)
            textResult->text = "You Lose";
        else if (_countGoalMe == _countGoalAI)
            textResult->text = "Duel";
    }
    if (panelResult) panelResult->setActive(true);
    if (textResult) textResult->setEnabled(true);
}

void SimpleMatchLogic::describe(Fields& f) {
    // The running score, _count and the chosen levels are not registered; start() sets them up
    // afresh.
    f.field("textCountGoalMe", &SimpleMatchLogic::textCountGoalMe);
    f.field("textCountGoalAI", &SimpleMatchLogic::textCountGoalAI);
    f.field("textLevelShootAI", &SimpleMatchLogic::textLevelShootAI);
    f.field("textCountTurn", &SimpleMatchLogic::textCountTurn);
    f.field("textResult", &SimpleMatchLogic::textResult);
    f.field("panelResult", &SimpleMatchLogic::panelResult);
    f.field("maxTurn", &SimpleMatchLogic::maxTurn);
    f.field("players", &SimpleMatchLogic::players);
    f.field("_curveLevels", &SimpleMatchLogic::_curveLevels);
    f.field("_difficultyShootLevels", &SimpleMatchLogic::_difficultyShootLevels);
    f.method("OnChange_ShootAILevel", &SimpleMatchLogic::OnChange_ShootAILevel);
    f.method("OnClick_RestartGame", &SimpleMatchLogic::OnClick_RestartGame);
}

} // namespace topbin
