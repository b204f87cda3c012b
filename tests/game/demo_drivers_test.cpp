// The keeper practice and the shooter showcase in their real scenes: who keeps goal, which view,
// and when the automatic shooter kicks after the turns that are prepared.

#include "GameSceneFixture.h"

#include "engine/animation/Animator.h"
#include "engine/ui/Toggle.h"
#include "game/ai/DemoGoalKeeper.h"
#include "game/ai/DemoShootAI.h"
#include "game/ai/ShootAI.h"
#include "game/keeper/GoalKeeperHorizontalFly.h"
#include "game/keeper/GoalKeeperLevel.h"
#include "game/shot/SwitchCamera.h"

#include <vector>

namespace topbin::test {
namespace {

struct Kicks {
    std::vector<float> at;
    Engine* engine = nullptr;
    void kick() { at.push_back(engine->time().time()); }
};

class DemoDriversTest : public GameScene {
protected:
    void TearDown() override {
        Shoot::EventShoot.removeAll(&kicks_);
        GameScene::TearDown();
    }
    void open(const char* scene) {
        load("practice", scene);
        kicks_.engine = engine_.get();
        Shoot::EventShoot.removeAll(&kicks_);
        Shoot::EventShoot.add(&kicks_, &Kicks::kick);
        frames(2);
    }
    Kicks kicks_;
};

TEST_F(DemoDriversTest, InKeeperPracticeThePlayerKeepsGoalFromBehindIt) {
    open("KeeperPractice");
    EXPECT_FALSE(GoalKeeperHorizontalFly::share->IsAIControl());
    EXPECT_EQ(GoalKeeperLevel::share->_level, GoalKeeperLevel::kHumanLevel);
    EXPECT_FALSE(SwitchCamera::share->IsFront());
    EXPECT_TRUE(engine_->find("KeeperPanels/Panels/MoveLeft")->activeSelf());
    EXPECT_TRUE(engine_->find("KeeperPanels/Panels/Box/BeKeeper")->getComponent<Toggle>()->isOn());
    EXPECT_TRUE(engine_->find("KeeperControls/Controls")->activeInHierarchy());
    // The human only steps: the dive is the save decision's, at the human keeper's level.
    auto& animator = *GoalKeeper::share->gameObject().getComponent<Animator>();
    bool dived = false;
    for (int i = 0; i < int(3.0 / kFrame) && !dived; ++i) {
        frames(1);
        const std::string state = animator.currentStateName(0);
        dived = state == "save" || state == "save center";
    }
    EXPECT_TRUE(dived) << "the shooter's kick at 1.5 s";
    EXPECT_EQ(kicks_.at.size(), 1u);
}

TEST_F(DemoDriversTest, InTheShowcaseTheShooterFacesTheAutomaticKeeperFromTheFront) {
    open("ShooterShowcase");
    EXPECT_TRUE(GoalKeeperHorizontalFly::share->IsAIControl());
    EXPECT_FALSE(ShootAI::shareAI->willBeShootByUser);
    EXPECT_TRUE(SwitchCamera::share->IsFront());
    EXPECT_FALSE(engine_->find("KeeperControls/Controls")->activeInHierarchy());
    EXPECT_FALSE(engine_->find("KeeperPanels/Panels/Box/BeKeeper")->getComponent<Toggle>()->isOn());
}

// The scene's first turn is prepared in its first frame; a second comes from the panel's "New
// spot" button 0.6 s later. The showcase puts its kick off to 1.5 s after the later turn; the
// practice kicks after each.
TEST_F(DemoDriversTest, TwoTurnsWithinTheDelayKickOnceInTheShowcaseAndTwiceInPractice) {
    struct Case {
        const char* scene;
        std::vector<float> kicks;
    };
    const float first = 1.0f / 60, second = 0.6f;
    for (const Case& c :
         {Case{"ShooterShowcase", {second + 1.5f}}, Case{"KeeperPractice", {first + 1.5f, second + 1.5f}}}) {
        SCOPED_TRACE(c.scene);
        kicks_.at.clear();
        open(c.scene);
        script(R"([{"t": 0.5, "key": "F1"}, {"t": 0.6, "click": "KeeperPanels/Panels/NewTurn"}])");
        frames(int(3.0 / kFrame));
        ASSERT_EQ(kicks_.at.size(), c.kicks.size());
        for (size_t i = 0; i < c.kicks.size(); ++i)
            EXPECT_NEAR(kicks_.at[i], c.kicks[i], 0.02) << i;
    }
}

TEST_F(DemoDriversTest, WithAutoShootClearedPreparedTurnsKickNothing) {
    for (const char* scene : {"ShooterShowcase", "KeeperPractice"}) {
        SCOPED_TRACE(scene);
        kicks_.at.clear();
        open(scene);
        if (auto* d = engine_->find(scene)->getComponent<DemoShootAI>()) d->AutoShoot(false);
        if (auto* d = engine_->find(scene)->getComponent<DemoGoalKeeper>()) d->AutoShoot(false);
        script(R"([{"t": 0.5, "key": "F1"}, {"t": 0.6, "click": "KeeperPanels/Panels/NewTurn"}])");
        frames(int(3.0 / kFrame));
        // The practice's first kick was scheduled before the switch; the showcase's is cancelled
        // by the next turn.
        EXPECT_EQ(kicks_.at.size(), std::string(scene) == "KeeperPractice" ? 1u : 0u);
    }
}

} // namespace
} // namespace topbin::test
