// The real "GamePlay" scene, headless, with scripted swipes: a kick flies, bends and is judged.

#include "GameSceneFixture.h"

#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Toggle.h"
#include "game/flow/GamePlay.h"
#include "game/keeper/GoalDetermine.h"
#include "game/keeper/GoalKeeper.h"
#include "game/shot/Shoot.h"

#include <fstream>
#include <sstream>

namespace topbin::test {
namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Result {
    int finishes = 0;
    bool isGoal = false;
    Area area = Area::None;
    bool stillShooting = true;  ///< the shot controller's live flag when the result arrived
    float resultAt = -1;        ///< scaled seconds
    std::vector<float> turnsAt; ///< turns prepared after the kick
};

class GamePlaySceneTest : public GameScene {
protected:
    Result kick(const std::string& timelineFile, float ballX, float ballZ, float seconds = 6) {
        Result r;
        frames(1);
        prepare(ballX, ballZ);
        script(readFile(std::string(TOPBIN_FIXTURE_DIR) + "/input/" + timelineFile).c_str());
        Subscription listen1 = GoalDetermine::EventFinishShoot.subscribe([&](bool goal, Area a) {
            ++r.finishes;
            r.isGoal = goal;
            r.area = a;
            r.stillShooting = Shoot::share->_isShooting;
            r.resultAt = engine_->time().time();
        });
        Subscription listen2 =
            Shoot::EventDidPrepareNewTurn.subscribe([&] { r.turnsAt.push_back(engine_->time().time()); });
        frames(int(seconds * 60));
        listen1.reset();
        listen2.reset();
        return r;
    }
};

TEST_F(GamePlaySceneTest, AStraightKickIsJudgedAsAGoal) {
    load("practice");
    keeperAside();
    Result r = kick("swipe.json", 0, -20);
    EXPECT_EQ(r.finishes, 1) << "one result per kick";
    EXPECT_TRUE(r.isGoal);
    EXPECT_EQ(GamePlay::instance->goals, 1);
    EXPECT_EQ(GamePlay::instance->score, 20);
    EXPECT_TRUE(logged("Goal happen 1"));
    EXPECT_FALSE(r.stillShooting);
    // The next turn is prepared 1.5 s after the result.
    ASSERT_EQ(r.turnsAt.size(), 1u);
    EXPECT_NEAR(r.turnsAt[0] - r.resultAt, 1.5f, 0.02f);
    EXPECT_TRUE(Shoot::share->_isShooting);
}

TEST_F(GamePlaySceneTest, FingerMovementInFlightBendsTheBall) {
    // The same kick, once left alone and once dragged to the right while it flies.
    load("practice");
    kick("swipe_left.json", 0, -25, 1.75f);
    float xStraight = Shoot::share->_ball->transform().position().x;
    engine_.reset();
    load("practice");
    kick("swipe_bend.json", 0, -25, 1.75f);
    float xBent = Shoot::share->_ball->transform().position().x;
    EXPECT_GT(xBent, xStraight + 0.5f);
    EXPECT_TRUE(logged("player is not shooting this time"));
}

TEST_F(GamePlaySceneTest, AKickWideOfThePostIsAMiss) {
    load("challenge");
    frames(1);
    int shotsBefore = GamePlay::instance->totalShots;
    // Swiped off to the right of the screen: it passes wide of the right post.
    Result r = kick("swipe_wide.json", 3, -20);
    EXPECT_EQ(r.finishes, 1);
    EXPECT_FALSE(r.isGoal);
    EXPECT_EQ(r.area, Area::None);
    EXPECT_LE(GamePlay::instance->totalShots, shotsBefore);
}

// The window in the background (focus lost, minimised) is the application's pause: the sound goes
// quiet as before, and the game stands still where it was left, mid-flight and mid-dive, however
// long the player is away; back in front, the shot goes on and the next turn comes.
TEST_F(GamePlaySceneTest, TheApplicationPauseStopsTheGameUntilItComesBack) {
    struct Case {
        const char* name;
        float pauseAfter; ///< seconds after the kick
    };
    const Case cases[] = {{"in flight", 0.3f}, {"as the keeper dives", 0.55f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load("practice");
        frames(1);
        prepare(4, -20);
        script(readFile(std::string(TOPBIN_FIXTURE_DIR) + "/input/swipe_left.json").c_str());
        int kicks = 0, results = 0, turns = 0;
        Subscription s1 = Shoot::EventShoot.subscribe([&] { ++kicks; });
        Subscription s2 = GoalDetermine::EventFinishShoot.subscribe([&](bool, Area) { ++results; });
        Subscription s3 = Shoot::EventDidPrepareNewTurn.subscribe([&] { ++turns; });
        for (int i = 0; i < 120 && kicks == 0; ++i)
            frames(1);
        ASSERT_EQ(kicks, 1);
        frames(int(c.pauseAfter * 60));

        Transform& ball = Shoot::share->_ball->transform();
        Transform& keeper = GoalKeeper::share->transform();
        const Vec3 ballAt = ball.position(), keeperAt = keeper.position();
        const Vec3 velocity = Shoot::share->_ball->velocity();
        const float gameTime = engine_->time().time();
        engine_->applicationPause(true);
        EXPECT_TRUE(logged("Pause : True"));
        frames(600); // ten seconds away
        EXPECT_EQ(ball.position(), ballAt);
        EXPECT_EQ(keeper.position(), keeperAt);
        EXPECT_EQ(Shoot::share->_ball->velocity(), velocity);
        EXPECT_EQ(engine_->time().time(), gameTime);
        EXPECT_EQ(results, 0);

        engine_->applicationPause(false);
        EXPECT_TRUE(logged("Pause : False"));
        frames(1);
        EXPECT_GT(ball.position().z, ballAt.z) << "the flight goes on";
        frames(300);
        EXPECT_EQ(results, 1);
        EXPECT_EQ(turns, 1) << "the next turn is prepared";
        EXPECT_TRUE(Shoot::share->_isShooting);
    }
}

// The scoreboard shows the match's counters as they change: a goal, and the shot a kick costs in
// the modes that count kicks; a mode that counts no shots shows none.
TEST_F(GamePlaySceneTest, TheScoreboardFollowsTheCounters) {
    struct Case {
        const char* mode;
        int shotsKey; ///< the career level's "shots"
        const char* shotsAtStart;
        const char* shotsAfterTheGoal;
    };
    const Case cases[] = {{"practice", 0, "SHOTS -", "SHOTS -"},
                          {"kickoff", 6, "SHOTS 6", "SHOTS 5"},
                          {"challenge", 0, "SHOTS 10", "SHOTS 10"},
                          {"penalty", 0, "SHOTS 10", "SHOTS 9"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        store_->setInt(keys::kShots, c.shotsKey);
        load(c.mode);
        frames(2);
        auto label = [&](const char* name) {
            SceneObject* o = engine_->find(std::string("Scoreboard/TopBar/") + name);
            return o ? o->getComponent<TextLabel>()->text : std::string("(none)");
        };
        EXPECT_EQ(label("Goals"), "GOALS 0");
        EXPECT_EQ(label("Shots"), c.shotsAtStart);
        EXPECT_EQ(label("Score"), "SCORE 0");
        keeperAside();
        Result r = kick("swipe.json", 0, -20, 4);
        ASSERT_EQ(r.finishes, 1);
        ASSERT_TRUE(r.isGoal);
        EXPECT_EQ(label("Goals"), "GOALS 1");
        EXPECT_EQ(label("Shots"), c.shotsAfterTheGoal);
        EXPECT_EQ(label("Score"), "SCORE 20");
        EXPECT_EQ(engine_->find("Scoreboard/TopBar/Pause")->getComponent<Toggle>()->label, "PAUSE");
    }
}

} // namespace
} // namespace topbin::test
