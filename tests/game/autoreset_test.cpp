// The automatic turn reset through the practice driver.

#include "GameSceneFixture.h"

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "game/ai/DemoShoot.h"
#include "game/keeper/GoalDetermine.h"
#include "game/keeper/GoalKeeperHorizontalFly.h"
#include "game/keeper/GoalKeeperLevel.h"
#include "game/shot/AutoResetAfterShootFinish.h"

#include <vector>

namespace topbin::test {
namespace {

// Publishes a shot's result by hand in the practice scene and counts the turns prepared
// afterwards, which shows when the driver resets and what it puts back. No ball is kicked, so the
// waits depend on frames alone.
class AutoResetTest : public GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        load("practice");
        frames(1);
        // Subscribed after the load and its first frame, so turns prepared before then are not
        // counted.
        turnCounter = Shoot::EventDidPrepareNewTurn.subscribe([this] { ++turns; });
    }
    void TearDown() override {
        // The callback uses this fixture, so it is released before the scene is torn down.
        turnCounter.reset();
        GameScene::TearDown();
    }
    void result() { GoalDetermine::EventFinishShoot(false, Area::None); }
    int turns = 0;
    Subscription turnCounter;
};

TEST_F(AutoResetTest, NextTurnComesOneAndAHalfSecondsAfterTheResult) {
    float x = Shoot::share->BallPositionX();
    result();
    // At sixty frames a second the delay is 90 frames: 88 fall just short, and three more pass it.
    frames(88);
    EXPECT_EQ(turns, 0);
    frames(3);
    EXPECT_EQ(turns, 1);
    EXPECT_NE(Shoot::share->BallPositionX(), x) << "a new random spot";
    frames(200);
    EXPECT_EQ(turns, 1) << "one reset per result";
}

TEST_F(AutoResetTest, AManualTurnCancelsThePendingReset) {
    result();
    frames(60);
    DemoShoot::share->Reset(true);
    EXPECT_EQ(turns, 1);
    // The reset was due 30 frames after the manual turn, so 120 would reveal one that had not been
    // cancelled.
    frames(120);
    EXPECT_EQ(turns, 1);
}

TEST_F(AutoResetTest, WithoutRandomNewPosTheSpotRepeats) {
    SceneObject* driver = engine_->find("TurnDriver");
    ASSERT_NE(driver, nullptr);
    driver->getComponent<AutoResetAfterShootFinish>()->RandomNewPos(false);
    float x = Shoot::share->BallPositionX(), z = Shoot::share->BallPositionZ();
    result();
    frames(100);
    EXPECT_EQ(turns, 1);
    EXPECT_EQ(Shoot::share->BallPositionX(), x);
    EXPECT_EQ(Shoot::share->BallPositionZ(), z);
}

TEST_F(AutoResetTest, TheDriverStartsAtItsLevelAndResetsKeeperDiveJudgeAndClock) {
    EXPECT_EQ(GoalKeeperLevel::share->_level, DemoShoot::share->initialGKLevel)
        << "applied after the first frame";
    GoalKeeperHorizontalFly& fly = *GoalKeeperHorizontalFly::share;
    // Everything a turn has to restore is first set to a wrong value, so a reset that skips one of
    // them fails.
    fly._isShoot = fly.justFinishSaving = true;
    fly._postSaveMoveDurationDeltaTime = 0.4f;
    GoalDetermine::share->_goalCheck = true;
    engine_->time().setTimeScale(0.25f);
    Animator* keeper = GoalKeeper::share->gameObject().getComponent<Animator>();
    keeper->play("save", 0, 0.6f);
    GoalKeeper::share->transform().setPosition(Vec3(2, 0, -0.5f));
    DemoShoot::share->Reset(false);
    EXPECT_FALSE(fly._isShoot);
    EXPECT_FALSE(fly.justFinishSaving);
    EXPECT_EQ(fly._postSaveMoveDurationDeltaTime, 0);
    EXPECT_FALSE(GoalDetermine::share->_goalCheck);
    EXPECT_EQ(engine_->time().timeScale(), 1);
    EXPECT_EQ(keeper->currentStateName(), "idle");
    EXPECT_LT(std::abs(GoalKeeper::share->transform().position().x), 1) << "back on the bisector";
    EXPECT_EQ(turns, 1);
}

} // namespace
} // namespace topbin::test
