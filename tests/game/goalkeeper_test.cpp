// The keeper in the real "GamePlay" scene, driven step by step: where he stands, how he reads the
// predicted crossing point, when he dives, how far he slides, the levels and the sidestep.

#include "GameSceneFixture.h"

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "game/keeper/GoalDetermine.h"
#include "game/keeper/GoalKeeperClone.h"
#include "game/keeper/GoalKeeperHorizontalFly.h"
#include "game/keeper/GoalKeeperLevel.h"
#include "game/keeper/GoalKeeperRootMotion.h"
#include "game/shot/BallTarget.h"

#include <cmath>

namespace topbin::test {
namespace {

class GoalKeeperTest : public GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        load("practice");
        frames(2); // the first frame ends with the turn driver's level and the automatic keeper
    }
    GoalKeeper& gk() { return *GoalKeeper::share; }
    Animator& anim() { return *gk().gameObject().getComponent<Animator>(); }
    Animator& cloneAnim() { return *GoalKeeperClone::share->animator(); }
    GoalKeeperHorizontalFly& fly() { return *GoalKeeperHorizontalFly::share; }
    Transform& target() { return BallTarget::share->transform(); }
    RigidBody& ball() { return *Shoot::share->_ball; }

    /// A shot in progress without the physics: the ball at z with a velocity, the marker at `at`.
    void inFlight(float ballZ, float speedZ, Vec3 at) {
        gk().eventShootBegin();
        ball().setPosition(Vec3(0, 1, ballZ));
        ball().setVelocity(Vec3(0, 0, speedZ));
        target().setPosition(at);
    }
    float diveLength() { return cloneAnim().currentStateLength(0); }
    /// A new turn, and the frames in which the replay's recorder hands the animator back.
    void newTurn(float x, float z) {
        prepare(x, z);
        frames(3);
    }
};

TEST_F(GoalKeeperTest, StandsOnTheBisectorOfThePostsAtHisLine) {
    const Vec3 l = GoalDetermine::share->_poleLeft->position();
    const Vec3 r = GoalDetermine::share->_poleRight->position();
    struct Case {
        float x, z;
    };
    for (Case c : {Case{0, -20}, Case{4, -20}, Case{-9, -16}, Case{2, -0.2f}}) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.z));
        prepare(c.x, c.z);
        Vec3 b = ball().position();
        Vec3 k = gk().transform().position();
        EXPECT_FLOAT_EQ(k.y, 0);
        if (b.z > gk()._goalKeeperZ) {
            // Behind his line there is nothing to cover: he stands on the ball's spot.
            EXPECT_NEAR(k.x, b.x, 1e-4f);
            EXPECT_NEAR(k.z, b.z, 1e-4f);
            continue;
        }
        EXPECT_NEAR(k.z, gk()._goalKeeperZ, 1e-4f);
        // Equal angles from the ball to each post, measured independently of the placement.
        auto angle = [&](Vec3 p) {
            Vec2 a = glm::normalize(Vec2(p.x - b.x, p.z - b.z));
            Vec2 d = glm::normalize(Vec2(k.x - b.x, k.z - b.z));
            return std::acos(std::clamp(glm::dot(a, d), -1.0f, 1.0f));
        };
        EXPECT_NEAR(angle(l), angle(r), 1e-3f);
        // Off-centre he shifts towards the nearer post, never past the ball's side.
        EXPECT_NEAR(k.x, 0, c.x == 0 ? 1e-4f : std::abs(c.x));
        EXPECT_GE(k.x * c.x, 0);
    }
    EXPECT_TRUE(logged("<color=#c3ff44>Place GK Pos = (0, 0, -0.5)</color>"));
}

TEST_F(GoalKeeperTest, TheCrossingPointBecomesDirectionDistanceAndHeight) {
    struct Case {
        float dx, y;
        float direction, distance, height;
        const char* dive;
    };
    const Case cases[] = {
        {0, 1.05f, 0.5f, 0, 0.5f, "save center"},  // straight at him
        {0.3f, 0.1f, 0.875f, 0, 0, "save center"}, // inside the near range: still the centre
        {-1.4f, 1.8f, 0, 0.5f, 1, "save"},         // halfway out to his right, high
        {3.0f, 3.0f, 1, 1, 1, "save"},             // beyond both ranges: clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx));
        newTurn(0, -20);
        float x = gk().transform().position().x;
        inFlight(-6, 20, Vec3(x + c.dx, c.y, 0)); // 0.3 s out: inside the window, he dives now
        gk().fixedUpdate();
        EXPECT_NEAR(gk()._direction, c.direction, 1e-5f);
        EXPECT_NEAR(gk()._distance, c.distance, 1e-5f);
        EXPECT_NEAR(gk()._height, c.height, 1e-5f);
        for (Animator* a : {&anim(), &cloneAnim()}) {
            EXPECT_NEAR(a->getFloat("direction"), c.direction, 1e-5f);
            EXPECT_NEAR(a->getFloat("distance"), c.distance, 1e-5f);
            EXPECT_NEAR(a->getFloat("height"), c.height, 1e-5f);
        }
        EXPECT_EQ(anim().currentStateName(), c.dive);
    }
}

TEST_F(GoalKeeperTest, DivesWhenTheBallIsWithinTheDiveAndStartsLateShotsPartWay) {
    newTurn(0, -20);
    const float length = diveLength();
    ASSERT_GT(length, 0.3f);
    // A far shot: no dive while the ball is further out than one dive length, then at once,
    // from the very start of the dive.
    inFlight(-20, 20, Vec3(2, 1, 0));
    gk().fixedUpdate();
    EXPECT_FALSE(gk()._isJumped);
    EXPECT_EQ(anim().currentStateName(), "idle");
    ball().setPosition(Vec3(0, 1, -length * 20 + 0.01f));
    gk().fixedUpdate();
    EXPECT_TRUE(gk()._isJumped);
    EXPECT_EQ(anim().currentStateName(), "save");
    EXPECT_NEAR(gk()._startTime, 0, 0.01f);

    // A close one: the shortfall, scaled by the predict factor, is skipped.
    newTurn(0, -20);
    gk()._predictFactor = 2;
    inFlight(-5, 20, Vec3(2, 1, 0)); // 0.25 s out
    gk().fixedUpdate();
    EXPECT_NEAR(gk()._timeLeftForBallToReachEndPoint, 0.25f, 1e-5f);
    EXPECT_NEAR(gk()._startTime, (length - 0.25f) * 2, 1e-4f);
    EXPECT_NEAR(anim().currentNormalizedTime(), std::min((length - 0.25f) * 2, 1.0f), 1e-4f);

    // A ball going away or standing still never starts a dive.
    for (float speed : {0.0f, -10.0f}) {
        newTurn(0, -20);
        inFlight(-5, speed, Vec3(2, 1, 0));
        gk().fixedUpdate();
        EXPECT_FALSE(gk()._isJumped) << speed;
    }
}

TEST_F(GoalKeeperTest, OneDivePerShotWithTheSideFrozenAndTheRestFollowing) {
    newTurn(0, -20);
    inFlight(-6, 20, Vec3(1.5f, 1, 0));
    gk().fixedUpdate();
    ASSERT_EQ(anim().currentStateName(), "save");
    float start = gk()._startTime;
    frames(1); // the dive is seen playing: the side freezes
    EXPECT_FALSE(gk()._updateDirection);
    EXPECT_TRUE(gk().updateParams);
    float directionBefore = anim().getFloat("direction");
    target().setPosition(Vec3(-2.4f, 0.3f, 0)); // the ball swerves across
    ball().setPosition(Vec3(0, 1, -4));
    gk().fixedUpdate();
    EXPECT_EQ(anim().currentStateName(), "save");
    EXPECT_EQ(gk()._startTime, start);
    EXPECT_EQ(anim().getFloat("direction"), directionBefore);
    EXPECT_NEAR(anim().getFloat("height"), 0, 1e-5f);
    EXPECT_GT(anim().getFloat("distance"), 0.5f);
    // Past the goal line the parameters stop following.
    target().setPosition(Vec3(2.4f, 1.8f, 0));
    ball().setPosition(Vec3(0, 1, 0.2f));
    gk().fixedUpdate();
    EXPECT_NEAR(anim().getFloat("height"), 0, 1e-5f);
}

TEST_F(GoalKeeperTest, TouchingTheBallStopsTheHandsAndFreezesTheHeight) {
    newTurn(0, -20);
    inFlight(-6, 20, Vec3(0.8f, 1.2f, 0));
    gk().fixedUpdate();
    anim().play("save", 0, 0.8f);
    frames(1);
    gk().fixedUpdate();
    gk().UpdateIK();
    EXPECT_GT(gk().hitWeight, 0);
    float height = anim().getFloat("height");
    int raised = 0;
    Subscription listen1 = GoalKeeper::EventBallHitGK.subscribe([&] { ++raised; });
    Collision hit;
    hit.gameObject = &ball().gameObject();
    gk().onCollisionEnter(hit);
    gk().onCollisionEnter(hit); // a second collider of the same save
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(gk()._isTouchedTheBall, 0);
    gk().UpdateIK();
    EXPECT_EQ(gk().hitWeight, 0);
    target().setPosition(Vec3(0.8f, 0.2f, 0));
    gk().fixedUpdate();
    EXPECT_EQ(anim().getFloat("height"), height);
    // After the result, contacts are not the keeper's save any more.
    gk().eventShootFinish(true, Area::Normal);
    gk().eventShootBegin();
    gk().eventShootFinish(true, Area::Normal);
    gk().onCollisionEnter(hit);
    EXPECT_EQ(raised, 1);
    listen1.reset();
}

TEST_F(GoalKeeperTest, TheSlideCarriesTheReachingHandOntoTheTarget) {
    struct Case {
        float flyDistance, reachLeft, reachRight, targetDx;
        float deltaX, endDx;
        int move;
    };
    const Case cases[] = {
        {1.1f, 1.3f, 1.2f, 0.8f, -0.5f, -0.5f, 0}, // within the dive's reach: slide back
        {1.1f, 1.3f, 1.2f, 3.0f, 1.1f, 1.1f, -1},  // beyond reach and fly: the full fly, short
        {1.1f, 1.3f, 1.2f, -2.0f, 0.7f, -0.7f, 1}, // to his right, a little to the left of him: left reach
        {0, 1.3f, 1.2f, 2.0f, 0, 0, -1},           // no fly: only a sidestep for far targets
        {0, 1.3f, 1.2f, 1.0f, -0.3f, -0.3f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.targetDx) + " fly " + std::to_string(c.flyDistance));
        newTurn(0, -20);
        float x = gk().transform().position().x;
        fly().eventShoot();
        fly()._deltaDistance = c.flyDistance;
        GoalKeeperClone::share->_pointLeft = nullptr; // hold the measured reach still
        GoalKeeperClone::share->_pointRight = nullptr;
        GoalKeeperClone::share->nearDistanceLeft = c.reachLeft;
        GoalKeeperClone::share->nearDistanceRight = c.reachRight;
        gk()._direction = 0.3f;
        target().setPosition(Vec3(x + c.targetDx, 1, 0));
        fly().update();
        EXPECT_NEAR(fly().deltaX, c.deltaX, 1e-5f);
        EXPECT_NEAR(fly().endX - x, c.endDx, 1e-5f);
        EXPECT_NEAR(fly()._postSaveMoveSpeed, 2 * c.deltaX, 1e-5f);
        EXPECT_EQ(anim().getInteger("move"), c.move);
        load("practice");
        frames(2);
    }
}

TEST_F(GoalKeeperTest, OnlyADirectionOfExactlyZeroUsesTheRightReach) {
    newTurn(0, -20);
    float x = gk().transform().position().x;
    fly().eventShoot();
    GoalKeeperClone::share->_pointLeft = nullptr;
    GoalKeeperClone::share->_pointRight = nullptr;
    GoalKeeperClone::share->nearDistanceLeft = 1.5f;
    GoalKeeperClone::share->nearDistanceRight = 1.0f;
    target().setPosition(Vec3(x - 2, 1, 0));
    for (auto [direction, reach] : {std::pair(0.0f, 1.0f), std::pair(0.01f, 1.5f)}) {
        gk()._direction = direction;
        fly().update();
        EXPECT_NEAR(fly().deltaX, 2 - reach, 1e-5f) << direction;
    }
}

TEST_F(GoalKeeperTest, TheDiveSlidesTheBodyAlongItsCurveAndSaveCenterDoesNot) {
    newTurn(0, -20);
    float x = gk().transform().position().x;
    fly().eventShoot();
    target().setPosition(Vec3(x + 3, 1, 0));
    anim().play("save", 0, 0.5f);
    anim().speed = 0;
    frames(1);
    // The slide is planned on the dive's first frame when no standing frame came first.
    float planned = fly().endX;
    EXPECT_NEAR(fly().valX,
                fly().beginX + (planned - fly().beginX) * std::clamp(fly()._curve.evaluate(0.5f), 0.0f, 1.0f),
                1e-4f);
    // The sidestep the plan asked for still adds its frame's step on top.
    EXPECT_NEAR(gk().transform().position().x, fly().valX, 0.8f * 0.4f * float(kFrame) + 1e-4f);
    EXPECT_TRUE(fly().isSaving);
    // The dive ends: the drift starts and carries on for its duration.
    anim().speed = 1;
    anim().play("save center", 0, 0.2f);
    float before = gk().transform().position().x;
    frames(1);
    EXPECT_FALSE(fly().isSaving);
    EXPECT_TRUE(fly().justFinishSaving || fly()._postSaveMoveDurationDeltaTime > 0);
    EXPECT_NE(gk().transform().position().x, before) << "the drift moves the body";
}

TEST_F(GoalKeeperTest, LevelsSwapTheReactionTheFlyAndTheControllersAndRememberTheAutomaticOne) {
    GoalKeeperLevel& level = *GoalKeeperLevel::share;
    EXPECT_EQ(level._level, 2) << "the turn driver's initial level";
    for (auto [lv, delay] : {std::pair(0, 0.3f), std::pair(1, 0.7f), std::pair(7, 1.0f)}) {
        level.setLevel(lv);
        EXPECT_FLOAT_EQ(gk()._delayFactor, delay);
        EXPECT_FLOAT_EQ(fly()._deltaDistance, level._levels[size_t(lv)]._flyDistance);
        EXPECT_EQ(anim().controller()->name, "Keeper" + std::to_string(lv));
        EXPECT_EQ(cloneAnim().controller()->name, "KeeperClone" + std::to_string(lv));
    }
    // Faster dives at higher levels: the mirror keeper's dive is shorter.
    level.setLevel(0);
    frames(1);
    float slow = diveLength();
    level.setLevel(12);
    frames(1);
    EXPECT_LT(diveLength(), slow);

    level.setLevel(5);
    fly().IsAIControl(false);
    EXPECT_EQ(level._level, 13);
    fly().IsAIControl(true);
    EXPECT_EQ(level._level, 5);
    level.setLevel(13);
    level.setLevel(13);
    EXPECT_EQ(level._previousLevel, 5);
    level.setGKPreviousLevel();
    EXPECT_EQ(level._level, 5);

    Log::beginCapture();
    level.setLevel(14);
    EXPECT_TRUE(logged("Level 14 excceed tha max level : 14"));
    EXPECT_EQ(level._level, 5);
    EXPECT_EQ(anim().controller()->name, "Keeper5");
    EXPECT_FALSE(level.getLevelGK(14).has_value());
    EXPECT_EQ(level.getMaxLevel(), 13);
}

TEST_F(GoalKeeperTest, ReapplyingTheSameLevelLeavesTheDiveAlone) {
    anim().play("save", 0, 0.4f);
    GoalKeeperLevel::share->setLevel(GoalKeeperLevel::share->_level);
    EXPECT_EQ(anim().currentStateName(), "save");
    EXPECT_NEAR(anim().currentNormalizedTime(), 0.4f, 1e-5f);
}

TEST_F(GoalKeeperTest, TheSidestepFollowsMoveAtTheLevelsSpeed) {
    GoalKeeperRootMotion& motion = *GoalKeeperRootMotion::share;
    GoalKeeperLevel::share->setLevel(10); // 3.0 × 0.4 m/s
    fly().IsAIControl(false);             // a human holds "move"; the automatic keeper would clear it
    GoalKeeperLevel::share->setLevel(10);
    struct Case {
        int move;
        bool shouldMove;
        float metresPerSecond;
    };
    for (Case c : {Case{0, true, 0}, Case{-1, true, 1.2f}, Case{1, true, -1.2f}, Case{-1, false, 0}}) {
        motion._shouldMove = c.shouldMove;
        anim().setInteger("move", c.move);
        float x = gk().transform().position().x;
        motion.onAnimatorMove();
        EXPECT_NEAR(gk().transform().position().x - x, c.metresPerSecond * engine_->time().deltaTime(), 1e-5f)
            << c.move;
    }
    motion._levelGK.reset();
    motion._shouldMove = true;
    anim().setInteger("move", -1);
    float x = gk().transform().position().x;
    motion.onAnimatorMove();
    EXPECT_EQ(gk().transform().position().x, x) << "no level yet, no sidestep";
}

TEST_F(GoalKeeperTest, TheKitTakesTheNationsTexture) {
    ASSERT_TRUE(gk()._matGK);
    gk().setUniform(Country::Brazil);
    EXPECT_EQ(gk()._matGK->mainTexture->path(), "Uniform/UniformFootball_Brazil");
    gk().setUniform(Country::BosniaAndHerzegovina);
    EXPECT_EQ(gk()._matGK->mainTexture->path(), "Uniform/UniformFootball_BosniaAndHerzegovina");
}

TEST_F(GoalKeeperTest, TheIdleLapsEndReplacesHimButNotDuringAShot) {
    newTurn(0, -20);
    gk().transform().setPosition(Vec3(1, 0, -0.5f));
    gk().eventShootBegin();
    gk().onAnimEnd_Idle();
    EXPECT_FLOAT_EQ(gk().transform().position().x, 1);
    gk().eventShootFinish(false, Area::None);
    gk().onAnimEnd_Idle();
    EXPECT_NEAR(gk().transform().position().x, 0, 1e-4f);
    EXPECT_TRUE(gk()._isJumped);
    EXPECT_EQ(anim().currentStateName(), "idle");
}

} // namespace
} // namespace topbin::test
