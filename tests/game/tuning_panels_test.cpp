// The keeper's tuning panels in the real "GamePlay" scene: sliders, labels, the "be the
// goalkeeper" toggle and the buttons that follow who controls the keeper.

#include "GameSceneFixture.h"

#include "engine/ui/Toggle.h"
#include "game/keeper/GoalKeeperHorizontalFly.h"
#include "game/keeper/GoalKeeperLevel.h"
#include "game/tuning/GKDebug.h"
#include "game/tuning/GKHorizontalFlyDebug.h"
#include "game/tuning/TuningPanels.h"

namespace topbin::test {
namespace {

// Checks that the keeper's sliders, labels and toggle stay in step with the game state they drive.
// SetUp loads the practice scene and runs two frames; each test then moves a control, or changes
// the state behind it, and reads the result from the panel and from the keeper's shared objects.
class TuningPanelsTest : public GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        load("practice");
        frames(2);
    }
    GKDebug& gkDebug() { return *GKDebug::instance; }
    GKHorizontalFlyDebug& flyDebug() { return *GKHorizontalFlyDebug::share; }
};

TEST_F(TuningPanelsTest, ThePredictSliderGivesWholeFactorsFromOneToTwenty) {
    // Half way along a straight 1 to 20 scale is 10.5, and the expected factor is 10, so the
    // fraction must not round up. The -3 row tests the handler's own lower limit.
    for (auto [val, factor] :
         {std::pair(0.0f, 1), std::pair(0.5f, 10), std::pair(1.0f, 20), std::pair(-3.0f, 1)}) {
        gkDebug()._sliderPredictFactor->setValue(val);
        gkDebug().onValueChange_PredictFactor(val); // a slider clamped at 0 does not report -3
        EXPECT_EQ(GoalKeeper::share->_predictFactor, float(factor)) << val;
        EXPECT_EQ(gkDebug()._labelPredictFactor->text, "Predict factor " + std::to_string(factor));
    }
}

TEST_F(TuningPanelsTest, TheLevelSliderAndTheLevelFollowEachOther) {
    EXPECT_EQ(GoalKeeperLevel::share->_level, 2);
    // The slider holds level / 13, so level 2 sits at about 0.154 and the far end gives 13.
    EXPECT_NEAR(gkDebug()._sliderLevelGK->value(), 2.0f / 13, 1e-6f);
    gkDebug()._sliderLevelGK->setValue(1);
    EXPECT_EQ(GoalKeeperLevel::share->_level, 13) << "the top of the slider is the human keeper";
    EXPECT_EQ(gkDebug()._labelLevelGK->text, "Keeper level 13");
    GoalKeeperLevel::share->setLevel(7); // from elsewhere
    EXPECT_NEAR(gkDebug()._sliderLevelGK->value(), 7.0f / 13, 1e-6f);
    EXPECT_EQ(gkDebug()._labelLevelGK->text, "Keeper level 7");
    // Fly distance runs from 0 to 4 m along its slider: level 7 brings 1.6 m, which is 0.4, and
    // 0.75 in the next test gives 3 m.
    EXPECT_NEAR(flyDebug()._sliderGKDeltaDistance->value(), 1.6f / 4, 1e-6f) << "the level's fly distance";
}

TEST_F(TuningPanelsTest, TheFlySliderSetsTheDistanceDirectly) {
    flyDebug()._sliderGKDeltaDistance->setValue(0.75f);
    EXPECT_FLOAT_EQ(GoalKeeperHorizontalFly::share->_deltaDistance, 3);
    EXPECT_EQ(flyDebug()._labelGKDeltaDistance->text, "Fly distance 3 m");
}

TEST_F(TuningPanelsTest, BeingTheGoalkeeperShowsTheMoveButtonsAndHidesTheShot) {
    auto* toggle = engine_->find("KeeperPanels/Panels/Box/BeKeeper")->getComponent<Toggle>();
    // Reads the object's own flag, so the answers hold although the parent Panels object starts
    // inactive.
    auto shown = [&](const char* name) {
        return engine_->find(std::string("KeeperPanels/Panels/") + name)->activeSelf();
    };
    EXPECT_FALSE(shown("MoveLeft"));
    EXPECT_TRUE(shown("Shoot"));
    toggle->setIsOn(true);
    EXPECT_FALSE(GoalKeeperHorizontalFly::share->IsAIControl());
    EXPECT_EQ(GoalKeeperLevel::share->_level, 13);
    EXPECT_TRUE(shown("MoveLeft"));
    EXPECT_TRUE(shown("MoveRight"));
    EXPECT_FALSE(shown("Shoot"));
    flyDebug().OnClick_GKMoveLeft();
    EXPECT_EQ(GoalKeeper::share->gameObject().getComponent<Animator>()->getInteger("move"), -1);
    toggle->setIsOn(false);
    // Switching off brings back the level from before the toggle, not the 13 it forced.
    EXPECT_EQ(GoalKeeperLevel::share->_level, 2);
    EXPECT_FALSE(shown("MoveLeft"));
}

TEST_F(TuningPanelsTest, TheyStartHiddenAndToggle) {
    SceneObject* panels = engine_->find("KeeperPanels/Panels");
    EXPECT_FALSE(panels->activeSelf());
    // The component sits on the parent of the object it hides, which is why it can be found and
    // called while the panels are off.
    engine_->find("KeeperPanels")->getComponent<TuningPanels>()->toggle();
    EXPECT_TRUE(panels->activeSelf());
}

} // namespace
} // namespace topbin::test
