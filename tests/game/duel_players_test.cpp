// Pass and play in the duel: the start card, two scripted players who take turns at the shot and in
// goal on one device, the hand-over card between them, their names on the board and the winner on
// the result; and the duel against the computer, which the card leaves exactly as it was.

#include "GameSceneFixture.h"

#include "engine/core/Event.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/TextLabel.h"
#include "game/ai/DuelPlayers.h"
#include "game/ai/SimpleMatchLogic.h"
#include "game/keeper/GoalDetermine.h"
#include "game/keeper/GoalKeeperHorizontalFly.h"
#include "game/keeper/GoalKeeperLevel.h"
#include "game/shot/SwitchCamera.h"
#include "game/shot/Wall.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace topbin::test {
namespace {

constexpr const char* kTwoPlayers = "DuelPlayers/Choice/Card/TwoPlayers";
constexpr const char* kComputer = "DuelPlayers/Choice/Card/Computer";
constexpr const char* kReady = "DuelPlayers/HandOver/Card/Ready";

class DuelPlayersTest : public GameScene {
protected:
    void TearDown() override {
        Shoot::EventDidPrepareNewTurn.removeAll(this);
        Shoot::EventShoot.removeAll(this);
        GoalDetermine::EventFinishShoot.removeAll(this);
        EventTrace::setEnabled(false);
        EventTrace::setSink(nullptr);
        GameScene::TearDown();
    }
    /// Loads a scene from its text as the real scenes load, and runs its starts.
    void loadText(const std::string& text) {
        engine_.reset();
        engine_ = std::make_unique<Engine>();
        engine_->ads().configure(adverts);
        engine_->prefs().install(store_.get());
        LoadResult loaded = loadSceneText(engine_->assets(), text, "duel.json");
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        engine_->adopt(loaded->roots);
        frames(2);
    }
    void listen() {
        Shoot::EventDidPrepareNewTurn.add(this, &DuelPlayersTest::onTurn);
        Shoot::EventShoot.add(this, &DuelPlayersTest::onKick);
        GoalDetermine::EventFinishShoot.add(this, &DuelPlayersTest::onFinish);
    }
    void onTurn() { ++prepared_; }
    void onKick() { ++kicked_; }
    void onFinish(bool isGoal, Area) { goals_.push_back(isGoal); }

    SimpleMatchLogic& duel() { return *engine_->find("DuelHud")->getComponent<SimpleMatchLogic>(); }
    float keeperX() { return GoalKeeper::share->gameObject().transform().position().x; }
    bool keeperAuto() { return GoalKeeperHorizontalFly::share->IsAIControl(); }
    Color colour(const std::string& path) { return engine_->find(path)->getComponent<TextLabel>()->color; }

    /// A flick from the bottom of the screen to (x, y), starting `at` seconds from now.
    static std::string flick(double t, float x, float y) {
        char buf[512];
        auto at = [&](float f) { return std::pair(270 + (x - 270) * f, 120 + (y - 120) * f); };
        auto [x1, y1] = at(0.3f);
        auto [x2, y2] = at(0.6f);
        auto [x3, y3] = at(0.85f);
        std::snprintf(
            buf, sizeof buf,
            R"({"t":%.4f,"pointer":"down","x":270,"y":120},{"t":%.4f,"pointer":"move","x":%g,"y":%g},)"
            R"({"t":%.4f,"pointer":"move","x":%g,"y":%g},{"t":%.4f,"pointer":"move","x":%g,"y":%g},)"
            R"({"t":%.4f,"pointer":"up","x":%g,"y":%g})",
            t, t + 0.03, x1, y1, t + 0.06, x2, y2, t + 0.09, x3, y3, t + 0.12, x, y);
        return buf;
    }
    /// The keeper's step held from `t` for `hold` seconds: a key ("LeftArrow") or a STEP button
    /// ("KeeperControls/Controls/Right").
    static std::string step(double t, double hold, const std::string& control) {
        const std::string field = control.find('/') == std::string::npos ? "key" : "click";
        char buf[512];
        std::snprintf(buf, sizeof buf,
                      R"({"t":%.4f,"%s":"%s","held":true},{"t":%.4f,"%s":"%s","held":false})", t,
                      field.c_str(), control.c_str(), t + hold, field.c_str(), control.c_str());
        return buf;
    }
    template <class F> void runUntil(F done, double seconds) {
        const double end = now() + seconds;
        while (!done() && now() < end)
            frames(1);
    }
    /// How far the keeper goes while `control` is held for half a second, from a standing start.
    float stepped(const std::string& control) {
        const float before = keeperX();
        const double t0 = now() + 0.05;
        script(("[" + step(t0, 0.5, control) + "]").c_str());
        until(t0 + 0.6);
        return keeperX() - before;
    }

    int prepared_ = 0, kicked_ = 0;
    std::vector<bool> goals_;
};

// Two scripted players on one device, a whole duel of five turns: the first shoots at a keeper the
// second steps with the arrow keys, then the second shoots from the same spot while the first holds
// a STEP button, and the board, the strip and the hand-over card follow who is who.
TEST_F(DuelPlayersTest, TwoPlayersTakeTurnsAtTheShotAndInGoalAndTheWinnerIsNamed) {
    load("", "Duel");
    frames(2);
    ASSERT_TRUE(shown("DuelPlayers/Choice")) << "the duel starts with the choice";
    listen();
    clicks({kTwoPlayers});
    EXPECT_FALSE(shown("DuelPlayers/Choice"));
    EXPECT_FALSE(shown("DuelPlayers/HandOver")) << "whoever chose holds the device: player 1 shoots first";
    EXPECT_EQ(text("DuelHud/Board/You/Caption"), "PLAYER 1");
    EXPECT_EQ(text("DuelHud/Board/Shooter/Caption"), "PLAYER 2");
    EXPECT_FALSE(shown("DuelHud/Level/Slider")) << "no automatic shooter to set";
    EXPECT_TRUE(shown("DuelHud/Level/Restart"));
    EXPECT_EQ(GoalKeeperLevel::share->_level, 13) << "a human keeps goal";

    struct Shot {
        int count;
        bool handOver, keeperAuto, front, wall;
        std::string shooter, keeper, handShooter, handKeeper, turn;
        Color firstCaption, secondCaption;
        float x, z, step;
    };
    std::vector<Shot> shots;
    for (int shot = 0; shot < 10; ++shot) {
        SCOPED_TRACE("shot " + std::to_string(shot));
        ASSERT_EQ(duel().count(), shot);
        Shot s{shot,
               shown("DuelPlayers/HandOver"),
               keeperAuto(),
               SwitchCamera::share->IsFront(),
               Wall::share->IsWall(),
               text("DuelPlayers/Sides/Shooter"),
               text("DuelPlayers/Sides/Keeper"),
               text("DuelPlayers/HandOver/Card/Shooter"),
               text("DuelPlayers/HandOver/Card/Keeper"),
               text("DuelHud/Board/Turn/Value"),
               colour("DuelHud/Board/You/Caption"),
               colour("DuelHud/Board/Shooter/Caption"),
               Shoot::share->BallPositionX(),
               Shoot::share->BallPositionZ(),
               0};
        const int kicks = kicked_;
        if (s.handOver) {
            if (shot == 1) {
                // Nobody has taken the device yet: a flick on the card kicks nothing.
                const double t0 = now() + 0.05;
                script(("[" + flick(t0, 272, 420) + "]").c_str());
                frames(int(1.0 / kFrame));
                EXPECT_EQ(kicked_, kicks) << "a flick under the hand-over card";
            }
            clicks({kReady});
            EXPECT_FALSE(shown("DuelPlayers/HandOver"));
        }
        // The keeper steps first (arrow key for player 2, the STEP button for player 1), then
        // the shooter flicks: player 1 straight at the goal, player 2 wide of it.
        s.step = stepped(shot % 2 == 0 ? "LeftArrow" : "KeeperControls/Controls/Right");
        const double t0 = now() + 0.05;
        script(("[" + flick(t0, shot % 2 == 0 ? 272.0f : 20.0f, 420) + "]").c_str());
        runUntil([&] { return kicked_ > kicks; }, 2);
        ASSERT_EQ(kicked_, kicks + 1) << "the shooter's flick kicks";
        const size_t results = goals_.size();
        runUntil([&] { return goals_.size() > results; }, 6);
        ASSERT_EQ(goals_.size(), results + 1);
        shots.push_back(s);
        if (shot == 9) break;
        const int turns = prepared_;
        runUntil([&] { return prepared_ > turns; }, 3);
        ASSERT_EQ(prepared_, turns + 1);
    }
    for (const Shot& s : shots) {
        SCOPED_TRACE("shot " + std::to_string(s.count));
        const bool first = s.count % 2 == 0;
        EXPECT_EQ(s.shooter, first ? "PLAYER 1 SHOOTS" : "PLAYER 2 SHOOTS");
        EXPECT_EQ(s.keeper, first ? "PLAYER 2 IN GOAL" : "PLAYER 1 IN GOAL");
        EXPECT_EQ(s.handOver, s.count > 0) << "the device changes hands before every shot but the first";
        if (s.count > 0) {
            EXPECT_EQ(s.handShooter, first ? "PLAYER 1 SHOOTS" : "PLAYER 2 SHOOTS");
            EXPECT_EQ(s.handKeeper, first ? "PLAYER 2 KEEPS GOAL" : "PLAYER 1 KEEPS GOAL");
        }
        EXPECT_EQ(s.firstCaption == colour("DuelPlayers/Sides/Shooter"), first) << "the shooter's name lit";
        EXPECT_EQ(s.secondCaption == colour("DuelPlayers/Sides/Shooter"), !first);
        EXPECT_FALSE(s.keeperAuto) << "a player keeps goal on every shot";
        EXPECT_TRUE(s.front) << "the shooter's view on every shot";
        EXPECT_EQ(s.wall, s.count / 2 % 2 == 1) << "the wall on turns 2 and 4";
        EXPECT_EQ(s.turn, std::to_string(s.count / 2 + 1));
        // From the kicker's end the screen's left is the keeper's right (-x): each step goes the
        // way its key or button points on the screen.
        if (first)
            EXPECT_LT(s.step, -0.05f) << "the left arrow steps him to the screen's left";
        else
            EXPECT_GT(s.step, 0.05f) << "STEP > steps him to the screen's right";
        if (!first) {
            EXPECT_EQ(s.x, shots[size_t(s.count - 1)].x) << "player 2 shoots from player 1's spot";
            EXPECT_EQ(s.z, shots[size_t(s.count - 1)].z);
        } else if (s.count > 0) {
            EXPECT_NE(s.x, shots[size_t(s.count - 1)].x) << "a new spot every turn";
        }
    }
    int p1 = 0, p2 = 0;
    for (size_t i = 0; i < goals_.size(); ++i)
        (i % 2 ? p2 : p1) += goals_[i];
    EXPECT_EQ(p2, 0) << "player 2's wide flicks all miss";
    EXPECT_GT(p1, 0) << "player 1's straight flicks beat the keeper at times";
    frames(int(2.1 / kFrame));
    ASSERT_TRUE(shown("DuelHud/Result"));
    EXPECT_EQ(text("DuelHud/Board/You/Value"), std::to_string(p1));
    EXPECT_EQ(text("DuelHud/Board/Shooter/Value"), std::to_string(p2));
    EXPECT_EQ(text("DuelHud/Result/Text"), p1 > p2 ? "PLAYER 1 WINS" : "DRAW");
    EXPECT_FALSE(shown("DuelPlayers/Sides")) << "nobody shoots any more";
    EXPECT_TRUE(colour("DuelHud/Board/Shooter/Caption") == colour("DuelHud/Board/Turn/Caption"))
        << "nor is lit";
    EXPECT_TRUE(shown("DuelPlayers/ChangePlayers"));
    EXPECT_EQ(prepared_, 10) << "the choice's first shot, nine more, none after the last";
}

// The keeper's steps go where they point on the screen the keeper's player sees: turned round in
// the kicker's view of a two-player duel, as always from behind the goal against the computer, also
// after a two-player duel.
TEST_F(DuelPlayersTest, TheKeepersStepsFollowTheScreenInEitherDuel) {
    struct Case {
        const char* name;
        std::vector<std::string> choices; ///< clicks before the keeper's shot
        bool computer;                    ///< the keeper's half of a duel against the computer
        std::string control;
        int screenLeft; ///< +1: the step goes to the screen's left
    };
    const std::string changed = "DuelPlayers/ChangePlayers";
    const Case cases[] = {
        {"two players, left arrow", {kTwoPlayers}, false, "LeftArrow", 1},
        {"two players, A", {kTwoPlayers}, false, "A", 1},
        {"two players, D", {kTwoPlayers}, false, "D", -1},
        {"two players, < STEP", {kTwoPlayers}, false, "KeeperControls/Controls/Left", 1},
        {"two players, STEP >", {kTwoPlayers}, false, "KeeperControls/Controls/Right", -1},
        {"computer, left arrow", {kComputer}, true, "LeftArrow", 1},
        {"computer, < STEP", {kComputer}, true, "KeeperControls/Controls/Left", 1},
        {"computer after two players, left arrow",
         {kTwoPlayers, "", changed, kComputer},
         true,
         "LeftArrow",
         1},
        {"computer after two players, STEP >",
         {kTwoPlayers, "", changed, kComputer},
         true,
         "KeeperControls/Controls/Right",
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load("", "Duel");
        frames(2);
        duel().maxTurn = 1;
        for (const std::string& click : c.choices) {
            if (!click.empty()) {
                clicks({click});
                continue;
            }
            // A one-turn duel played out, as the judge gives its two results.
            for (int i = 0; i < 2; ++i) {
                if (shown("DuelPlayers/HandOver")) clicks({kReady});
                GoalDetermine::EventFinishShoot(false, Area::None);
                frames(int(2.1 / kFrame));
            }
            ASSERT_TRUE(shown(changed));
        }
        ASSERT_EQ(duel().count(), 0);
        if (c.computer) {
            GoalDetermine::EventFinishShoot(false, Area::None);
            frames(int(2.05 / kFrame));
            ASSERT_EQ(duel().count(), 1) << "the shooter's half: the player keeps goal";
            EXPECT_FALSE(SwitchCamera::share->IsFront()) << "from behind the goal";
        }
        ASSERT_FALSE(keeperAuto());
        // Behind the goal the screen's left is +x; in the kicker's view it is -x.
        const float sideOfLeft = SwitchCamera::share->IsFront() ? -1.0f : 1.0f;
        const float moved = stepped(c.control) * sideOfLeft;
        EXPECT_GT(moved * float(c.screenLeft), 0.05f) << "moved " << moved << " m to the screen's left";
        EXPECT_EQ(SwitchCamera::share->IsFront(), !c.computer);
    }
}

// The two-player board alone, with the results given shot by shot as the judge gives them.
class DuelPlayersBoardTest : public DuelPlayersTest {
protected:
    void board(int maxTurn) {
        char text[1024];
        std::snprintf(text, sizeof text, R"({"objects": [
            {"template": "DuelHud", "name": "DuelHud", "components": [{"type": "SimpleMatchLogic",
              "maxTurn": %d, "players": "DuelPlayers#DuelPlayers"}]},
            {"template": "DuelPlayers", "name": "DuelPlayers", "components": [{"type": "DuelPlayers",
              "_duel": "DuelHud#SimpleMatchLogic", "_textResult": "DuelHud/Result/Text#TextLabel",
              "_captionFirst": "DuelHud/Board/You/Caption#TextLabel",
              "_captionSecond": "DuelHud/Board/Shooter/Caption#TextLabel",
              "_computerOnly": ["DuelHud/Level/Caption", "DuelHud/Level/Value", "DuelHud/Level/Slider"]}]}]})",
                      maxTurn);
        loadText(text);
    }
    /// The duel's shots, each result 2 s before the next; the hand-over card is passed on as players do.
    void play(const std::vector<bool>& goals) {
        for (bool goal : goals) {
            if (shown("DuelPlayers/HandOver")) clicks({kReady});
            GoalDetermine::EventFinishShoot(goal, goal ? Area::Normal : Area::None);
            frames(int(2.1 / kFrame));
        }
    }
};

TEST_F(DuelPlayersBoardTest, TheResultNamesTheWinnerOrADraw) {
    struct Case {
        const char* name;
        int maxTurn;
        std::vector<bool> goals; ///< by shot: player 1's, player 2's, ...
        const char* first;
        const char* second;
        const char* result;
    };
    const Case cases[] = {
        {"player 1 ahead", 2, {true, false, true, true}, "2", "1", "PLAYER 1 WINS"},
        {"player 2 ahead by the last shot", 2, {true, true, false, true}, "1", "2", "PLAYER 2 WINS"},
        {"level", 2, {true, true, false, false}, "1", "1", "DRAW"},
        {"no goals", 1, {false, false}, "0", "0", "DRAW"},
        {"no turns", 0, {}, "0", "0", "DRAW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        board(c.maxTurn);
        clicks({kTwoPlayers});
        play(c.goals);
        ASSERT_TRUE(shown("DuelHud/Result"));
        EXPECT_EQ(text("DuelHud/Board/You/Value"), c.first);
        EXPECT_EQ(text("DuelHud/Board/Shooter/Value"), c.second);
        EXPECT_EQ(text("DuelHud/Result/Text"), c.result);
        EXPECT_FALSE(shown("DuelPlayers/HandOver"));
        // Play again: the same two players, from the first shot.
        clicks({"DuelHud/Result/Again"});
        EXPECT_EQ(duel().count(), 0);
        EXPECT_TRUE(duel().twoPlayers());
        EXPECT_EQ(text("DuelHud/Board/You/Caption"), "PLAYER 1");
        EXPECT_EQ(text("DuelHud/Board/You/Value"), "0");
        EXPECT_EQ(shown("DuelPlayers/HandOver"), c.maxTurn > 0) << "player 2 took the last shot";
    }
}

// After a two-player duel, "change players" and "against the computer" bring back the duel of old:
// its captions, the shooter's level, its words on the result.
TEST_F(DuelPlayersBoardTest, ChangingPlayersAtTheResultBringsBackTheComputerDuel) {
    board(1);
    const float computerSize = engine_->find("DuelHud/Result/Text")->getComponent<TextLabel>()->fontSize;
    EXPECT_FALSE(shown("DuelPlayers/ChangePlayers")) << "only with a result";
    clicks({kTwoPlayers});
    play({true, false});
    EXPECT_EQ(text("DuelHud/Result/Text"), "PLAYER 1 WINS");
    clicks({"DuelPlayers/ChangePlayers"});
    EXPECT_TRUE(shown("DuelPlayers/Choice"));
    EXPECT_FALSE(shown("DuelPlayers/ChangePlayers")) << "under the card";
    clicks({kComputer});
    EXPECT_FALSE(shown("DuelPlayers/Choice"));
    EXPECT_FALSE(duel().twoPlayers());
    EXPECT_EQ(duel().count(), 0) << "a new duel";
    EXPECT_FALSE(shown("DuelHud/Result"));
    EXPECT_EQ(text("DuelHud/Board/You/Caption"), "YOU");
    EXPECT_EQ(text("DuelHud/Board/Shooter/Caption"), "SHOOTER");
    EXPECT_TRUE(shown("DuelHud/Level/Slider"));
    EXPECT_FALSE(shown("DuelPlayers/Sides"));
    play({true, false});
    EXPECT_EQ(text("DuelHud/Result/Text"), "You Won");
    EXPECT_EQ(engine_->find("DuelHud/Result/Text")->getComponent<TextLabel>()->fontSize, computerSize);
}

// "Against the computer" is the duel as it was before the card: the same events at the same times,
// line for line, as the duel without the card when the same player flicks the same way.
TEST_F(DuelPlayersTest, AgainstTheComputerTheDuelTracesAsItDidWithoutTheCard) {
    std::string flicks;
    for (int i = 0; i < 40; ++i)
        flicks += "," + flick(0.5 + 1.5 * i, i % 2 ? 120.0f : 272.0f, 420);
    auto run = [&](const std::string& scene, const std::string& first) {
        std::vector<std::string> lines;
        EventTrace::setSink([&](const std::string& line) {
            if (line.find(" ui ") == std::string::npos) lines.push_back(line);
        });
        EventTrace::setEnabled(true);
        Random::seed(1);
        engine_.reset();
        engine_ = std::make_unique<Engine>();
        engine_->ads().configure(adverts);
        engine_->prefs().install(store_.get());
        LoadResult loaded = loadSceneText(engine_->assets(), scene, "duel.json");
        EXPECT_TRUE(loaded.ok()) << loaded.error();
        if (!loaded.ok()) return lines;
        script(("[" + first + flicks + "]").c_str());
        engine_->adopt(loaded->roots);
        frames(int(60 / kFrame));
        EventTrace::setEnabled(false);
        EventTrace::setSink(nullptr);
        return lines;
    };
    const std::vector<std::string> without = run(R"({"base": "Duel", "leave": ["DuelHud", "DuelPlayers"],
                "objects": [{"template": "DuelHud", "name": "DuelHud"}]})",
                                                 R"({"t": 0.2, "pointer": "move", "x": 10, "y": 10})");
    const std::vector<std::string> with =
        run(R"({"base": "Duel"})", R"({"t": 0.2, "click": "DuelPlayers/Choice/Card/Computer"})");
    EXPECT_EQ(
        std::count_if(without.begin(), without.end(),
                      [](const std::string& l) { return l.find("EventFinishShoot") != std::string::npos; }),
        10)
        << "a whole duel";
    EXPECT_EQ(with, without);
}

} // namespace
} // namespace topbin::test
