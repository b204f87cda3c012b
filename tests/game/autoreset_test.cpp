// The automatic turn reset through the practice driver.

#include "GameSceneFixture.h"

#include "game/ai/DemoShoot.h"
#include "game/keeper/GoalDetermine.h"
#include "game/shot/AutoResetAfterShootFinish.h"

#include <vector>

namespace topbin::test {
namespace {

class AutoResetTest : public GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        load("practice");
        frames(1);
        Shoot::EventDidPrepareNewTurn.add(this, [this] { ++turns; });
    }
    void TearDown() override {
        Shoot::EventDidPrepareNewTurn.removeAll(this);
        GameScene::TearDown();
    }
    void result() { GoalDetermine::EventFinishShoot(false, Area::None); }
    int turns = 0;
};

TEST_F(AutoResetTest, NextTurnComesOneAndAHalfSecondsAfterTheResult) {
    float x = Shoot::share->BallPositionX();
    result();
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

} // namespace
} // namespace topbin::test
