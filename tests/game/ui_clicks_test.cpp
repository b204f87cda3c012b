// The real "GamePlay" scene driven as a player drives it: scripted clicks on its buttons and keys,
// and presses on buttons that never reach the kick.

#include "GameSceneFixture.h"

#include "../support/SwipeScript.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Toggle.h"
#include "game/keeper/GoalKeeperHorizontalFly.h"

namespace topbin::test {
namespace {

class UiClicksTest : public GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        load("practice");
        frames(2);
    }
    /// Frames until the one that starts at or after real time `t`.
    void until(double t) {
        while (engine_->time().realTimeAsDouble() < t - 1e-9)
            frames(1);
    }
    bool loggedPart(const std::string& part) const {
        const auto& lines = Log::captured();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
};

TEST_F(UiClicksTest, ScriptedClicksAndKeysPressTheScenesOwnButtons) {
    script(R"([{"t": 0.1, "click": "KeeperPanels/Panels/Box/BeKeeper"},
               {"t": 0.2, "key": "F1"},
               {"t": 0.3, "click": "KeeperPanels/Panels/Box/BeKeeper"},
               {"t": 0.4, "click": "Scoreboard/TopBar/Pause"},
               {"t": 0.5, "click": "Scoreboard/TopBar/Pause"}])");
    SceneObject& panels = *engine_->find("KeeperPanels/Panels");
    auto& fly = *GoalKeeperHorizontalFly::share;
    until(0.15);
    EXPECT_TRUE(fly.IsAIControl()) << "the panels are hidden: their toggle cannot be pressed";
    EXPECT_TRUE(
        loggedPart("/0/click: cannot click \"KeeperPanels/Panels/Box/BeKeeper\" at t=0.1: it is hidden "
                   "(KeeperPanels/Panels is inactive)"));
    until(0.25);
    EXPECT_TRUE(panels.activeSelf()) << "F1 shows them";
    until(0.35);
    EXPECT_FALSE(fly.IsAIControl()) << "the player keeps goal";
    EXPECT_TRUE(engine_->find("KeeperPanels/Panels/Box/BeKeeper")->getComponent<Toggle>()->isOn());
    EXPECT_TRUE(engine_->find("KeeperPanels/Panels/MoveLeft")->activeSelf());
    until(0.45);
    EXPECT_EQ(engine_->time().timeScale(), 0.0f) << "paused";
    until(0.55);
    EXPECT_EQ(engine_->time().timeScale(), 1.0f) << "resumed";
}

// The swipe's press lands on a button laid over the bottom of the screen: the button has it, and
// the kicker never sees a swipe; the same swipe off any button kicks.
TEST_F(UiClicksTest, APressOnAButtonStartsNoSwipe) {
    for (bool covered : {true, false}) {
        SCOPED_TRACE(covered ? "on a button" : "off any button");
        load("practice");
        frames(2);
        // 400x200 reference pixels at the bottom: (170, 70)-(370, 170) on this screen, round (270, 120).
        LoadResult r = loadSceneText(
            engine_->assets(),
            R"({"objects": [{"name": "Blocker", "components": [{"type": "Canvas", "enabled": )" +
                std::string(covered ? "true" : "false") +
                R"(}], "children": [{"name": "Hold", "components": [{"type": "UiRect", "anchorMin": [0.5, 0],
                 "anchorMax": [0.5, 0], "pivot": [0.5, 0], "offset": [0, 140], "size": [400, 200]},
                 {"type": "Button"}]}]}]})",
            "blocker.json");
        ASSERT_TRUE(r.ok()) << r.error();
        engine_->adopt(r->roots);
        script(swipeScript(270, 700, 0).c_str());
        int shots = 0, owner = 0;
        Shoot::EventShoot.add(&owner, [&] { ++shots; });
        frames(90);
        Shoot::EventShoot.removeAll(&owner);
        EXPECT_EQ(shots, covered ? 0 : 1);
        EXPECT_EQ(logged("player is shooting"), !covered);
    }
}

} // namespace
} // namespace topbin::test
