// The predicted crossing point of the goal's plane, and the two geometry routines behind it.

#include "GameSceneFixture.h"

#include "engine/physics/RigidBody.h"
#include "game/keeper/GoalDetermine.h"
#include "game/shot/BallTarget.h"
#include "game/util/Math3d.h"

namespace topbin::test {
namespace {

// Checks both routines on inputs simple enough to work out by hand. The vector under test comes
// first, followed by a point on the line, its direction, the plane's normal and a point on the
// plane.
TEST(Math3dTest, LinePlaneIntersectionAndSetVectorLength) {
    Vec3 hit{9};
    EXPECT_TRUE(Math3d::LinePlaneIntersection(hit, {0, 0, 0}, {0, 0, 1}, {0, 0, 1}, {0, 0, 4}));
    EXPECT_EQ(hit, Vec3(0, 0, 4));
    // The direction (1, 0, 0) is at right angles to the normal, so there is no crossing: the call
    // returns false and overwrites the earlier hit (0, 0, 4) with zero.
    EXPECT_FALSE(Math3d::LinePlaneIntersection(hit, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 4}));
    EXPECT_EQ(hit, Vec3(0));
    // A plane behind the point: negative t, a point behind.
    EXPECT_TRUE(Math3d::LinePlaneIntersection(hit, {0, 0, 10}, {0, 0, 1}, {0, 0, 1}, {0, 0, 4}));
    EXPECT_EQ(hit, Vec3(0, 0, 4));
    // A zero vector has no direction to stretch, so it must come back as zero and not as a
    // division by its length.
    EXPECT_EQ(Math3d::SetVectorLength(Vec3(0), 5), Vec3(0));
    // (3, 0, 4) is 5 long, so a length of 10 doubles it to (6, 0, 8).
    Vec3 v = Math3d::SetVectorLength(Vec3(3, 0, 4), 10);
    EXPECT_NEAR(v.x, 6, 1e-5);
    EXPECT_NEAR(v.z, 8, 1e-5);
}

class BallTargetTest : public GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        load("practice");
        frames(1);
        // Without gravity and drag the ball keeps the velocity a test gives it, so its crossing
        // point can be worked out as a straight line.
        body().setUseGravity(false);
        body().setDrag(0);
        Shoot::EventShoot();
    }
    RigidBody& body() { return *Shoot::share->_ball; }
    Vec3 marker() { return BallTarget::share->_ballTarget->position(); }
    void place(Vec3 p, Vec3 v) {
        body().transform().setPosition(p);
        body().setVelocity(v);
        frames(1);
    }
};

TEST_F(BallTargetTest, MarkerAtTheClampedCrossingPoint) {
    struct Case {
        const char* name;
        Vec3 pos, vel, expected;
    };
    // The goal's plane is z = 0, and x is clamped to 5 and y to the ground. In the second case the
    // ball arrives after 1 s at y = 0.5 - 5 = -4.5, shown as 0; in the last the crossing lies 1 s
    // back, at (2 - 1, 1, 0).
    const Case cases[] = {
        {"straight at x = 7", {7, 1, -10}, {0, 0, 20}, {5, 1, 0}},
        {"would cross below ground", {0, 0.5f, -10}, {0, -5, 10}, {0, 0, 0}},
        {"towards the centre", {-8, 1, -10}, {8, 1, 10}, {0, 2, 0}},
        {"moving away: crossing behind the ball", {2, 1, -10}, {1, 0, -10}, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        place(c.pos, c.vel);
        // The prediction runs from the position at the last physics step.
        Vec3 m = marker();
        EXPECT_NEAR(m.x, c.expected.x, 0.05f);
        EXPECT_NEAR(m.y, c.expected.y, 0.05f);
        EXPECT_NEAR(m.z, c.expected.z, 1e-4f);
    }
}

TEST_F(BallTargetTest, RestingBallGivesTheOriginAndParallelKeepsTheBallsPlace) {
    // So slow a ball counts as resting: its line would cross at (2, 1, 0), yet the marker goes to
    // the origin.
    place({2, 1, -10}, {0, 0, 0.01f});
    EXPECT_EQ(marker(), Vec3(0));
    place({4, 1.5f, -10}, {10, 0, 0});
    Vec3 m = marker();
    EXPECT_GT(m.x, 4.0f) << "unclamped x follows the ball";
    EXPECT_NEAR(m.y, 1.5f, 1e-3f);
    EXPECT_NEAR(m.z, 0, 1e-5f);
    // Where the ball was at the last physics step (one 0.008 s step behind).
    EXPECT_NEAR(BallTarget::share->_ballTargetPrevious->position().x, body().position().x, 0.09f);
}

TEST_F(BallTargetTest, StopsTrackingOnTheResult) {
    GoalDetermine::EventFinishShoot(false, Area::None);
    Vec3 before = marker();
    // This path would put the marker at (5, 1, 0) if the ball were still tracked.
    place({7, 1, -10}, {0, 0, 20});
    EXPECT_EQ(marker(), before);
    EXPECT_FALSE(BallTarget::share->_isShoot);
}

} // namespace
} // namespace topbin::test
