// The duel in the real "Duel" scene: shots alternate between the player and the automatic
// shooter, the wall stands on turns 2 and 4, and the board ends in a result. The counting and the
// result are also checked on the duel's board alone, with the results given turn by turn.

#include "GameSceneFixture.h"

#include "../support/SwipeScript.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "game/ai/ShootAI.h"
#include "game/ai/SimpleMatchLogic.h"
#include "game/keeper/GoalDetermine.h"
#include "game/keeper/GoalKeeperHorizontalFly.h"
#include "game/keeper/GoalKeeperLevel.h"
#include "game/shot/SwitchCamera.h"
#include "game/shot/Wall.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace topbin::test {
namespace {

// What the driver of the duel hears from the scene, in scaled seconds.
struct Heard {
    std::vector<float> prepared, kicked, finished;
    std::vector<bool> goals;
    void turn() { prepared.push_back(now()); }
    void kick() { kicked.push_back(now()); }
    void finish(bool isGoal, Area) {
        finished.push_back(now());
        goals.push_back(isGoal);
    }
    float now() const { return engine->time().time(); }
    Engine* engine = nullptr;
};

class DuelTest : public GameScene {
protected:
    void TearDown() override {
        Shoot::EventDidPrepareNewTurn.removeAll(&heard_);
        Shoot::EventShoot.removeAll(&heard_);
        GoalDetermine::EventFinishShoot.removeAll(&heard_);
        GameScene::TearDown();
    }
    void listen() {
        heard_.engine = engine_.get();
        Shoot::EventDidPrepareNewTurn.add(&heard_, &Heard::turn);
        Shoot::EventShoot.add(&heard_, &Heard::kick);
        GoalDetermine::EventFinishShoot.add(&heard_, &Heard::finish);
    }
    /// The start card's choice: the duel against the computer.
    void againstTheComputer() { clicks({"DuelPlayers/Choice/Card/Computer"}); }
    SimpleMatchLogic& logic() { return *engine_->find("DuelHud")->getComponent<SimpleMatchLogic>(); }
    std::string text(const char* path) {
        return engine_->find(std::string("DuelHud/") + path)->getComponent<TextLabel>()->text;
    }
    /// A swipe starting in the next frame, through the scripted pointer.
    void swipeNow(float x, float y) {
        std::string s = swipeScript(x, y, 0);
        // Shift the timeline to now: it counts real time from the engine's start.
        const double now = engine_->time().realtimeSinceStartup();
        std::string shifted;
        for (size_t i = 0; i < s.size();) {
            size_t t = s.find("\"t\":", i);
            if (t == std::string::npos) {
                shifted += s.substr(i);
                break;
            }
            shifted += s.substr(i, t + 4 - i);
            size_t end = s.find(',', t);
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.4f", now + std::stod(s.substr(t + 4, end - t - 4)));
            shifted += buf;
            i = end;
        }
        script(shifted.c_str());
    }
    /// Runs frames until `done` or `seconds` of scaled time have passed.
    template <class F> void until(F done, float seconds) {
        const float end = heard_.now() + seconds;
        while (!done() && heard_.now() < end)
            frames(1);
    }
    Heard heard_;
};

// A whole duel of 5 turns with real kicks: the player swipes on his turns (a straight kick and a
// wide one by turns), and swipes on the shooter's turns too, which must not kick.
TEST_F(DuelTest, AFullDuelAlternatesTheShotsWithTheWallOnTurnsTwoAndFour) {
    load("", "Duel");
    listen();
    frames(2);
    againstTheComputer();
    SimpleMatchLogic& duel = logic();
    ASSERT_EQ(duel.count(), 0);
    EXPECT_EQ(GoalKeeperLevel::share->_level, 0) << "the automatic keeper starts at level 0";

    struct Shot {
        int count;
        bool wall;
        int standing; ///< defenders shown
        bool ahead;   ///< every one of them 11 m ahead of the ball
        bool keeperAuto, front;
        float x, z;
        std::string turn;
    };
    std::vector<Shot> shots;
    for (int shot = 0; shot < 10; ++shot) {
        ASSERT_EQ(duel.count(), shot);
        int standing = 0;
        bool ahead = true;
        const Vec3 ball = Shoot::share->_ball->position();
        for (const auto* list : {&Wall::share->_bodies, &Wall::share->_bodiesEditor})
            for (const auto& body : *list)
                if (body && body->activeSelf()) {
                    ++standing;
                    ahead = ahead && std::abs(body->transform().position().z - (ball.z + 11)) < 0.01f;
                }
        shots.push_back({duel.count(), Wall::share->IsWall(), standing, ahead,
                         GoalKeeperHorizontalFly::share->IsAIControl(), SwitchCamera::share->IsFront(),
                         Shoot::share->BallPositionX(), Shoot::share->BallPositionZ(),
                         text("Board/Turn/Value")});
        const size_t kicks = heard_.kicked.size(), results = heard_.finished.size();
        const float prepared = heard_.prepared.back();
        if (shot % 2 == 0)
            swipeNow(shot % 4 == 0 ? 272 : 20, 420);
        else
            swipeNow(272, 420); // the player keeps goal: this swipe must not kick
        until([&] { return heard_.kicked.size() > kicks; }, 4);
        ASSERT_EQ(heard_.kicked.size(), kicks + 1) << "shot " << shot;
        if (shot % 2 == 1) {
            EXPECT_NEAR(heard_.kicked.back() - prepared, 2, 0.02) << "the shooter kicks 2 s after the turn";
        }
        until([&] { return heard_.finished.size() > results; }, 6);
        ASSERT_EQ(heard_.finished.size(), results + 1) << "shot " << shot;
        if (shot == 9) break;
        const size_t turns = heard_.prepared.size();
        until([&] { return heard_.prepared.size() > turns; }, 3);
        ASSERT_EQ(heard_.prepared.size(), turns + 1);
        EXPECT_NEAR(heard_.prepared.back() - heard_.finished.back(), 2, 0.02)
            << "the next shot 2 s after a " << (heard_.goals.back() ? "goal" : "miss");
    }
    for (const Shot& s : shots) {
        SCOPED_TRACE("shot " + std::to_string(s.count));
        EXPECT_EQ(s.wall, s.count / 2 % 2 == 1);
        EXPECT_EQ(s.standing > 0, s.wall) << s.standing << " defenders standing";
        EXPECT_TRUE(s.ahead) << "the wall stands 11 m ahead of the ball";
        EXPECT_EQ(s.keeperAuto, s.count % 2 == 0);
        EXPECT_EQ(s.front, s.count % 2 == 0);
        EXPECT_EQ(s.turn, std::to_string(s.count / 2 + 1));
        if (s.count % 2 == 1) {
            EXPECT_EQ(s.x, shots[size_t(s.count - 1)].x) << "the shooter kicks from the player's spot";
            EXPECT_EQ(s.z, shots[size_t(s.count - 1)].z);
        } else if (s.count > 0) {
            EXPECT_NE(s.x, shots[size_t(s.count - 1)].x) << "a new spot for the player";
        }
    }
    int me = 0, ai = 0;
    for (size_t i = 0; i < heard_.goals.size(); ++i)
        (i % 2 ? ai : me) += heard_.goals[i];
    EXPECT_NE(std::count(heard_.goals.begin(), heard_.goals.end(), false), 0) << "the wide kicks miss";
    frames(int(2.1 / kFrame));
    EXPECT_EQ(duel.count(), 10);
    EXPECT_EQ(text("Board/You/Value"), std::to_string(me));
    EXPECT_EQ(text("Board/Shooter/Value"), std::to_string(ai));
    EXPECT_TRUE(engine_->find("DuelHud/Result")->activeSelf());
    EXPECT_EQ(text("Result/Text"), me > ai ? "You Won" : me < ai ? "You Lose" : "Duel");
    EXPECT_EQ(heard_.prepared.size(), 10u + 1u) << "no turn after the last (and one at the scene's start)";
}

// A restart while the next turn or the shooter's kick is pending cancels it: no stray shot.
TEST_F(DuelTest, ARestartCancelsThePendingTurnAndThePendingKick) {
    load("", "Duel");
    listen();
    frames(2);
    againstTheComputer();
    SimpleMatchLogic& duel = logic();
    // The player's shot ends (as the judge reports it); the shooter's turn comes 2 s later.
    GoalDetermine::EventFinishShoot(true, Area::Top);
    EXPECT_EQ(text("Board/You/Value"), "1");
    frames(int(1.0 / kFrame));
    script(R"([{"t": 0, "click": "DuelHud/Level/Restart"}])");
    const size_t turns = heard_.prepared.size();
    frames(2);
    EXPECT_EQ(duel.count(), 0);
    EXPECT_EQ(text("Board/You/Value"), "0");
    EXPECT_EQ(heard_.prepared.size(), turns + 1) << "the restart's own turn";
    frames(int(3.0 / kFrame));
    EXPECT_EQ(heard_.prepared.size(), turns + 1) << "the cancelled turn never comes";
    EXPECT_TRUE(GoalKeeperHorizontalFly::share->IsAIControl());
    EXPECT_EQ(GoalKeeperLevel::share->_level, 0) << "the automatic keeper stays at level 0";

    // Now the shooter's turn, with its kick pending, and a restart 1 s into it.
    GoalDetermine::EventFinishShoot(false, Area::None);
    frames(int(2.05 / kFrame));
    ASSERT_EQ(duel.count(), 1);
    EXPECT_FALSE(GoalKeeperHorizontalFly::share->IsAIControl());
    frames(int(1.0 / kFrame));
    script(R"([{"t": 0, "click": "DuelHud/Level/Restart"}])");
    frames(int(3.0 / kFrame));
    EXPECT_TRUE(heard_.kicked.empty()) << "the cancelled kick never comes";
    EXPECT_EQ(duel.count(), 0);
    EXPECT_TRUE(GoalKeeperHorizontalFly::share->IsAIControl());
    EXPECT_TRUE(SwitchCamera::share->IsFront());
    EXPECT_EQ(GoalKeeperLevel::share->_level, 0);
}

// The duel's board alone, in a scene of its own: results given shot by shot as the judge gives them.
class DuelBoardTest : public DuelTest {
protected:
    void board(int maxTurn) {
        char text[256];
        std::snprintf(text, sizeof text,
                      R"({"objects": [{"template": "DuelHud", "name": "DuelHud",
                          "components": [{"type": "SimpleMatchLogic", "maxTurn": %d}]}]})",
                      maxTurn);
        engine_.reset();
        engine_ = std::make_unique<Engine>();
        heard_.engine = engine_.get();
        engine_->prefs().install(store_.get());
        LoadResult loaded = loadSceneText(engine_->assets(), text, "board.json");
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        engine_->adopt(loaded->roots);
        frames(1);
    }
};

TEST_F(DuelBoardTest, TheResultSaysWhoScoredMoreAfterTheLastTurn) {
    struct Case {
        const char* name;
        int maxTurn;
        std::vector<bool> goals; ///< by shot: the player's, the shooter's, ...
        const char* me;
        const char* ai;
        const char* result;
    };
    const Case cases[] = {
        {"win", 2, {true, false, true, true}, "2", "1", "You Won"},
        {"loss", 2, {false, true, false, false}, "0", "1", "You Lose"},
        {"draw", 2, {true, true, false, false}, "1", "1", "Duel"},
        {"no goals", 1, {false, false}, "0", "0", "Duel"},
        {"no turns", 0, {}, "0", "0", "Duel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        board(c.maxTurn);
        SceneObject& panel = *engine_->find("DuelHud/Result");
        for (size_t i = 0; i < c.goals.size(); ++i) {
            EXPECT_FALSE(panel.activeSelf()) << "no result before the last shot";
            EXPECT_EQ(text("Board/Turn/Value"), std::to_string(i / 2 + 1));
            GoalDetermine::EventFinishShoot(c.goals[i], c.goals[i] ? Area::Normal : Area::None);
            frames(int(1.9 / kFrame));
            EXPECT_EQ(logic().count(), int(i) + 1);
            frames(int(0.2 / kFrame));
        }
        EXPECT_TRUE(panel.activeSelf());
        EXPECT_EQ(text("Board/You/Value"), c.me);
        EXPECT_EQ(text("Board/Shooter/Value"), c.ai);
        EXPECT_EQ(text("Result/Text"), c.result);
        EXPECT_TRUE(engine_->find("DuelHud/Result/Text")->getComponent<TextLabel>()->enabled());
        // Play again: everything back to the first shot.
        script(R"([{"t": 0, "click": "DuelHud/Result/Again"}])");
        frames(2);
        EXPECT_EQ(logic().count(), 0);
        EXPECT_EQ(panel.activeSelf(), c.maxTurn == 0) << "with no turns the result comes straight back";
        EXPECT_EQ(text("Board/You/Value"), "0");
    }
}

TEST_F(DuelBoardTest, TheLevelSliderReachesTheTopLevelOnlyAtItsEnd) {
    board(5);
    Slider& slider = *engine_->find("DuelHud/Level/Slider")->getComponent<Slider>();
    struct Case {
        float value;
        const char* level;
        float curve;
    };
    for (const Case& c : {Case{0.5f, "1", 0.4f}, Case{0.99f, "2", 0.8f}, Case{1.0f, "3", 1.0f},
                          Case{0.34f, "1", 0.4f}, Case{0.33f, "0", 0.0f}}) {
        slider.setValue(c.value);
        EXPECT_EQ(text("Level/Value"), c.level) << c.value;
        EXPECT_FLOAT_EQ(logic().curveLevel(), c.curve) << c.value;
        EXPECT_FLOAT_EQ(logic().difficultyShootLevel(), c.curve) << c.value;
    }
    logic().OnChange_ShootAILevel(-1); // beyond what a slider passes
    EXPECT_EQ(text("Level/Value"), "0");
    // A press at the slider's middle, as a player's.
    script(R"([{"t": 0, "click": "DuelHud/Level/Slider"}])");
    frames(2);
    EXPECT_EQ(text("Level/Value"), "1");
}

} // namespace
} // namespace topbin::test
