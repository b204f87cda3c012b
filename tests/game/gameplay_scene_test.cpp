// The real "GamePlay" scene, headless, with scripted swipes: a kick flies, bends and is judged.

#include "GameSceneFixture.h"

#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "game/flow/GamePlay.h"
#include "game/keeper/GoalDetermine.h"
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

} // namespace
} // namespace topbin::test
