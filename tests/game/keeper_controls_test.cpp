// The human keeper's controls in the keeper practice: a move button or key held down steps him
// for as long as it is held, and the first time he keeps goal a hint shows the controls once.

#include "GameSceneFixture.h"

#include "engine/animation/Animator.h"
#include "game/ai/DemoGoalKeeper.h"
#include "game/keeper/GoalKeeperHorizontalFly.h"

#include <algorithm>
#include <string>
#include <vector>

namespace topbin::test {
namespace {

class KeeperControlsTest : public GameScene {
protected:
    void open(const char* scene) {
        load("practice", scene);
        frames(2);
        if (SceneObject* practice = engine_->find("KeeperPractice"))
            practice->getComponent<DemoGoalKeeper>()->AutoShoot(false); // no kick to dive at
    }
    Animator& keeper() { return *GoalKeeper::share->gameObject().getComponent<Animator>(); }
    float keeperX() { return GoalKeeper::share->gameObject().transform().position().x; }
    bool hintShown() { return engine_->find("KeeperControls/Hint")->activeSelf(); }
};

// Held from 0.5 s to 1 s: "move" is the step's for every frame of the hold, and the keeper goes
// that way (-1 is towards +x, his left); a frame after the release he stands again.
TEST_F(KeeperControlsTest, AHeldButtonOrKeyStepsTheKeeperUntilItIsLetGo) {
    struct Case {
        const char* name;
        const char* timeline;
        int move;
        int lag = 0; ///< a button's press reaches the game a frame after its UI takes it
    };
    const Case cases[] = {
        {"left arrow",
         R"([{"t": 0.5, "key": "LeftArrow", "held": true}, {"t": 1, "key": "LeftArrow", "held": false}])",
         -1},
        {"A", R"([{"t": 0.5, "key": "A", "held": true}, {"t": 1, "key": "A", "held": false}])", -1},
        {"right arrow",
         R"([{"t": 0.5, "key": "RightArrow", "held": true}, {"t": 1, "key": "RightArrow", "held": false}])",
         1},
        {"D", R"([{"t": 0.5, "key": "D", "held": true}, {"t": 1, "key": "D", "held": false}])", 1},
        {"step button", R"([{"t": 0.5, "click": "KeeperControls/Controls/Left", "held": true},
                           {"t": 1, "click": "KeeperControls/Controls/Left", "held": false}])",
         -1, 1},
        {"step button right", R"([{"t": 0.5, "click": "KeeperControls/Controls/Right", "held": true},
                                 {"t": 1, "click": "KeeperControls/Controls/Right", "held": false}])",
         1, 1},
        {"panel button",
         R"([{"t": 0.3, "key": "F1"}, {"t": 0.5, "click": "KeeperPanels/Panels/MoveRight", "held": true},
                            {"t": 1, "click": "KeeperPanels/Panels/MoveRight", "held": false}])",
         1, 1},
        {"panel button left",
         R"([{"t": 0.3, "key": "F1"}, {"t": 0.5, "click": "KeeperPanels/Panels/MoveLeft", "held": true},
                                 {"t": 1, "click": "KeeperPanels/Panels/MoveLeft", "held": false}])",
         -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open("KeeperPractice");
        script(c.timeline);
        // Frame k starts at k/60 s: the hold lands in frame 30, the release in frame 60.
        while (engine_->time().frameCount() < 29)
            frames(1);
        ASSERT_EQ(keeper().getInteger("move"), 0);
        const float before = keeperX();
        std::vector<int> during;
        for (int i = 30; i < 60; ++i) {
            frames(1);
            during.push_back(keeper().getInteger("move"));
        }
        std::vector<int> expected(during.size(), c.move);
        std::fill_n(expected.begin(), c.lag, 0);
        EXPECT_EQ(during, expected);
        const float moved = keeperX() - before;
        EXPECT_GT(-c.move * moved, 0.05f) << "moved " << moved << " m";
        frames(1 + 2 * c.lag);
        EXPECT_EQ(keeper().getInteger("move"), 0) << "the step ends with the hold";
        EXPECT_TRUE(Log::captured().empty() ||
                    Log::captured().back().find("cannot click") == std::string::npos);
    }
}

// F1's panels carry their own move buttons where the step buttons stand: these make way.
TEST_F(KeeperControlsTest, TheStepButtonsMakeWayForTheTuningPanels) {
    open("KeeperPractice");
    auto shown = [&] { return engine_->find("KeeperControls/Controls")->activeSelf(); };
    EXPECT_TRUE(shown());
    script(R"([{"t": 0.5, "key": "F1"}, {"t": 1, "key": "F1"}])");
    frames(int(0.6 / kFrame));
    EXPECT_FALSE(shown());
    EXPECT_TRUE(engine_->find("KeeperPanels/Panels/MoveLeft")->activeInHierarchy());
    frames(int(0.5 / kFrame));
    EXPECT_TRUE(shown());
}

TEST_F(KeeperControlsTest, TheKeysDoNothingToTheAutomaticKeeper) {
    open("ShooterShowcase");
    script(
        R"([{"t": 0.1, "key": "LeftArrow", "held": true}, {"t": 0.9, "key": "LeftArrow", "held": false}])");
    for (int i = 0; i < 50; ++i) {
        frames(1);
        ASSERT_EQ(keeper().getInteger("move"), 0) << "frame " << i;
    }
}

TEST_F(KeeperControlsTest, TheHintShowsTheFirstTimeThePlayerKeepsGoalAndNeverAgain) {
    load("practice", "GamePlay");
    frames(int(1.0 / kFrame));
    EXPECT_FALSE(hintShown()) << "the automatic keeper needs no hint";
    EXPECT_EQ(engine_->prefs().getInt(keys::kKeeperHint), 0);
    open("KeeperPractice");
    EXPECT_TRUE(hintShown());
    EXPECT_EQ(engine_->prefs().getInt(keys::kKeeperHint), 1);
    frames(int(5.5 / kFrame));
    EXPECT_TRUE(hintShown());
    frames(int(1.0 / kFrame));
    EXPECT_FALSE(hintShown()) << "gone after 6 s";
    EXPECT_TRUE(engine_->find("KeeperControls/Controls")->activeInHierarchy()) << "the buttons stay";
    open("KeeperPractice");
    EXPECT_FALSE(hintShown()) << "shown once, remembered in the store";
}

} // namespace
} // namespace topbin::test
