// The goal judge in the real "GamePlay" scene, with the ball driven by hand (out of the physics world) so
// each rule sees exactly the path it is about.

#include "GameSceneFixture.h"

#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/GamePlay.h"
#include "game/keeper/GoalDetermine.h"
#include "game/keeper/GoalKeeper.h"
#include "game/keeper/Pole.h"
#include "game/shot/Shoot.h"
#include "game/shot/SlowMotion.h"

#include <limits>
#include <vector>

namespace topbin::test {
namespace {

struct Finish {
    bool isGoal;
    Area area;
};

class GoalJudgeTest : public GameScene {
protected:
    void start(const std::string& mode) {
        load(mode);
        frames(1);
        body().setEnabled(false);             // out of the simulation: the test moves it
        SlowMotion::share->setEnabled(false); // the tests set the time scale themselves
        GoalDetermine::EventFinishShoot.add(this, [this](bool g, Area a) { results.push_back({g, a}); });
    }
    void TearDown() override {
        GoalDetermine::EventFinishShoot.removeAll(this);
        GameScene::TearDown();
    }
    RigidBody& body() { return *Shoot::share->_ball; }
    GoalDetermine& judge() { return *GoalDetermine::share; }

    /// Puts the ball at `p`, kicks (starts judging) and moves it at `v` m/s for `n` frames.
    void fly(Vec3 p, Vec3 v, int n, bool kick = true) {
        body().transform().setPosition(p);
        body().setVelocity(v);
        if (kick) Shoot::EventShoot();
        for (int i = 0; i < n; ++i) {
            p += v * float(kFrame) * engine_->time().timeScale();
            body().transform().setPosition(p);
            body().setVelocity(v);
            frames(1);
        }
    }
    std::vector<Finish> results;
};

TEST_F(GoalJudgeTest, GoalsByAreaVolume) {
    struct Case {
        const char* name;
        Vec3 start;
        Area area;
    };
    const Case cases[] = {{"centre", {0, 1, -1}, Area::Normal},
                          {"top", {0, 2.1f, -1}, Area::Top},
                          {"left", {-3, 1, -1}, Area::Left},
                          {"right", {3, 1, -1}, Area::Right},
                          {"top left", {-3, 2.2f, -1}, Area::CornerLeft},
                          {"top right", {3, 2.2f, -1}, Area::CornerRight}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start("practice");
        fly(c.start, {0, 0, 12}, 20);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_TRUE(results[0].isGoal);
        EXPECT_EQ(results[0].area, c.area);
        EXPECT_TRUE(judge().goalScored);
        EXPECT_EQ(GamePlay::instance->goals, 1);
        EXPECT_EQ(GamePlay::instance->score, 20);
        EXPECT_TRUE(logged("Goal happen 1"));
        GoalDetermine::EventFinishShoot.removeAll(this);
        results.clear();
    }
}

TEST_F(GoalJudgeTest, MissRules) {
    struct Case {
        const char* name;
        const char* mode;
        Vec3 start, velocity;
        int framesBefore; ///< frames that must pass without a result
        int framesAfter;  ///< further frames by which the miss is in
        int shotsTaken;
        float timeScale = 1;
    };
    const Case cases[] = {
        // M1: over the line outside the frame; a centre exactly on the post line or the ground is out.
        {"over the bar", "challenge", {0, 3, -0.5f}, {0, 0, 12}, 60, 8, 1},
        {"on the left post line", "challenge", {-3.66f, 1, -0.5f}, {0, 0, 12}, 60, 8, 1},
        {"on the ground", "nomiss", {0, 0, -0.5f}, {0, 0, 12}, 60, 8, 1},
        {"wide, kickoff costs nothing", "kickoff", {6, 1, -0.5f}, {0, 0, 12}, 60, 8, 0},
        {"slow motion stretches it", "arcade", {0, 3, -0.5f}, {0, 0, 12}, 120, 10, 1, 0.5f},
        // M2: not advancing before the line.
        {"stopped short", "challenge", {0, 0.11f, -10}, {0, 0, 0}, 58, 4, 1},
        {"rolling back", "practice", {0, 0.11f, -10}, {0, 0, -2}, 58, 4, 0},
        // M3: advancing, but drifting out or nearly stopped: a miss that costs nothing.
        {"creeping off the centre line", "challenge", {1, 0.11f, -10}, {0, 0, 0.3f}, 58, 4, 0},
        {"fast and wide beyond 10 m", "challenge", {11, 1, -30}, {2, 0, 10}, 58, 4, 0},
        // No rule fires on a ball creeping straight on: ten seconds end any shot.
        {"creeping on the centre line for ever", "challenge", {0, 0.11f, -20}, {0, 0, 0.05f}, 598, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.mode);
        engine_->time().setTimeScale(c.timeScale);
        int shots = GamePlay::instance->totalShots;
        fly(c.start, c.velocity, c.framesBefore);
        EXPECT_TRUE(results.empty()) << "not yet";
        fly(body().transform().position(), c.velocity, c.framesAfter, false);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_FALSE(results[0].isGoal);
        EXPECT_EQ(results[0].area, Area::None);
        EXPECT_EQ(GamePlay::instance->totalShots, shots - c.shotsTaken);
        EXPECT_FALSE(judge()._goalCheck);
        engine_->time().setTimeScale(1);
        GoalDetermine::EventFinishShoot.removeAll(this);
        results.clear();
    }
}

// A ball flung to infinity (or to NaN) by a hostile input fails every comparison the rules make:
// it is a miss at once, and the ball is back at rest on its spot for the next turn.
TEST_F(GoalJudgeTest, ABallThatIsNotANumberIsAMissAndGoesBackToItsSpot) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Vec3 position, velocity;
    };
    const Case cases[] = {
        {"position not a number", {nan, 1, -10}, {0, 0, 5}},
        {"infinite position", {0, 1, -std::numeric_limits<float>::infinity()}, {0, 0, 5}},
        {"speed not a number", {0, 1, -10}, {0, nan, 5}},
        {"speed too large to square", {0, 1, -10}, {3e19f, 0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start("practice");
        fly({0, 1, -12}, {0, 0, 5}, 5);
        EXPECT_TRUE(results.empty());
        fly(c.position, c.velocity, 1, false);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_FALSE(results[0].isGoal);
        EXPECT_FALSE(judge()._goalCheck);
        const Shoot& shoot = *Shoot::share;
        const Vec3 spot(shoot.BallPositionX(), 0.16f, shoot.BallPositionZ());
        EXPECT_LT(glm::length(body().transform().position() - spot), 1e-4f);
        EXPECT_EQ(body().velocity(), Vec3(0));
        EXPECT_TRUE(logged("the ball left the world (its position or speed is not a number): a miss"));
        GoalDetermine::EventFinishShoot.removeAll(this);
        results.clear();
    }
}

TEST_F(GoalJudgeTest, NoMissWhileFastBallMovesOutBetween4And10) {
    start("challenge");
    fly({5, 1, -30}, {1, 0, 10}, 90);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(judge()._goalCheck);
}

TEST_F(GoalJudgeTest, APostTouchMakesAnyGoalACornerLeftAtTheContact) {
    start("practice");
    Vec3 contact{3.7f, 1.2f, 0};
    // The right post, through its own component, as the physics would report it.
    SceneObject* post = engine_->find("Goal/PoleRight");
    ASSERT_NE(post, nullptr);
    body().transform().setPosition({0, 1, -1});
    Shoot::EventShoot();
    Collision col;
    col.gameObject = &body().gameObject();
    col.contactCount = 1;
    col.contacts[0].point = contact;
    post->getComponent<Pole>()->onCollisionEnter(col);
    EXPECT_EQ(judge()._poleArea, Area::CornerRight);
    EXPECT_EQ(GoalKeeper::share->_isTouchedTheBall, 0);
    // Then it goes in through the middle.
    Vec3 p{0, 1, -0.2f};
    for (int i = 0; i < 5 && results.empty(); ++i) {
        p.z += 0.2f;
        body().transform().setPosition(p);
        frames(1);
    }
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].isGoal);
    EXPECT_EQ(results[0].area, Area::CornerLeft);
    SceneObject* marker = judge()._goalSuccessMarker.get();
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->activeSelf());
    EXPECT_EQ(marker->transform().position(), contact);
}

TEST_F(GoalJudgeTest, APostTouchThenMissIsForgottenAtTheNextKick) {
    start("practice");
    body().transform().setPosition({0, 1, -1});
    Shoot::EventShoot();
    judge().hitPole(Area::CornerLeft, {-3.7f, 1, 0});
    EXPECT_EQ(judge()._poleArea, Area::CornerLeft);
    Shoot::EventShoot();
    EXPECT_EQ(judge()._poleArea, Area::None);
    judge().reset();
    judge().hitPole(Area::CornerLeft, {-3.7f, 1, 0}); // not judging: ignored
    EXPECT_EQ(judge()._poleArea, Area::None);
}

TEST_F(GoalJudgeTest, ChallengeGoalShowsOneOfTheFirstFiveChallenges) {
    start("challenge");
    std::vector<Ref<SceneObject>> objs;
    for (int i = 0; i < 6; ++i)
        objs.push_back(engine_->createObject("Challenge" + std::to_string(i)).ref());
    GamePlay::instance->ChallengeChanllenges = objs;
    fly({0, 1, -1}, {0, 0, 12}, 20);
    int active = 0;
    for (int i = 0; i < 6; ++i)
        active += objs[size_t(i)]->activeSelf();
    EXPECT_EQ(active, 1);
    EXPECT_FALSE(objs[5]->activeSelf()) << "only the first five are drawn from";
}

TEST_F(GoalJudgeTest, OneResultPerKick) {
    start("practice");
    fly({0, 1, -1}, {0, 0, 12}, 40);
    fly({0, 1, 5}, {0, 0, 12}, 90, false); // already judged: nothing more
    EXPECT_EQ(results.size(), 1u);
    // A new kick while judging restarts the judgement without a result for the old one.
    fly({0, 3, -0.5f}, {0, 0, 12}, 30);
    fly({0, 3, -0.5f}, {0, 0, 12}, 30);
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(GoalJudgeTest, GoalMarkerAndHighScoreFlash) {
    start("practice");
    // Fly until the frame the goal is given.
    Vec3 p{0, 1, -1};
    fly(p, {0, 0, 12}, 0);
    for (int i = 0; i < 20 && results.empty(); ++i)
        fly(p += Vec3(0, 0, 0.2f), {0, 0, 12}, 1, false);
    ASSERT_EQ(results.size(), 1u);
    GoalDetermine& j = judge();
    SceneObject& marker = *j._goalSuccessMarker;
    auto alpha = [](const Ref<MeshRenderer>& r) { return r->sharedMaterial().getColor("_TintColor").a; };
    auto* markerRenderer = marker.getComponent<MeshRenderer>();
    ASSERT_NE(markerRenderer, nullptr);
    EXPECT_TRUE(j._effectTop->enabled());
    EXPECT_TRUE(j._effectCornerRight->enabled());
    EXPECT_NEAR(alpha(j._effectTop), 50.0f / 255.0f, 1e-4f);
    frames(15); // 0.25 s: alpha eases in (cubic) from 0.5 towards 1, scale grows linearly
    EXPECT_NEAR(markerRenderer->sharedMaterial().getColor("_TintColor").a, 0.5f + 0.5f * 0.125f, 0.03f);
    EXPECT_NEAR(marker.transform().localScale().x, 0.6f + 0.3f * 0.25f, 0.01f);
    frames(75); // 1.5 s: marker gone; top fading, corner held at 50/255
    EXPECT_FALSE(marker.activeSelf());
    EXPECT_LT(alpha(j._effectTop), 50.0f / 255.0f);
    EXPECT_GT(alpha(j._effectTop), 0.0f);
    EXPECT_NEAR(alpha(j._effectCornerLeft), 50.0f / 255.0f, 1e-4f);
    frames(42); // 2.2 s: flash over
    EXPECT_FALSE(j._effectTop->enabled());
    EXPECT_FALSE(j._effectLeft->enabled());
}

} // namespace
} // namespace topbin::test
