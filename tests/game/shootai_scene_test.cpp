// The automatic shooter in the real "GamePlay" scene: a shot flies along its path, the markers,
// the player's turn when the player is to shoot, and a ball too near the goal for a path.

#include "GameSceneFixture.h"

#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "game/ai/MyMultiSelection.h"
#include "game/ai/ShootAI.h"
#include "game/keeper/GoalDetermine.h"
#include "game/keeper/GoalKeeperHorizontalFly.h"

#include <cmath>
#include <cstdio>

namespace topbin::test {
namespace {

// Fires the automatic shooter in a running scene, stepping it frame by frame, and compares the
// ball's real flight with the path that shoot() stored. The tests place the ball with prepare(),
// let a frame pass, set willBeShootByUser and then call shoot(), because who kicks is settled by
// that flag together with the keeper's control mode. Flight is measured with crossing(), which
// steps the scene itself, so positions along one shot have to be asked for in flight order.
// EventFinishShoot ends a shot before the next one is prepared.
class ShootAISceneTest : public GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        load("practice");
        frames(2);
    }
    ShootAI& ai() { return *ShootAI::shareAI; }
    Vec3 ball() { return ai()._ball->transform().position(); }
    /// Frames until the ball first reaches `z` (or `limit` frames); its position there, found
    /// between the frames before and after.
    Vec3 crossing(float z, int limit = 300) {
        Vec3 before = ball();
        for (int i = 0; i < limit; ++i) {
            frames(1);
            Vec3 now = ball();
            if (now.z >= z) {
                // Linear interpolation between the two frames: with before.z = -3.4, now.z = -2.9
                // and z = -3, u is 0.4 / 0.5 = 0.8. The ball has to start short of z, otherwise u
                // leaves the range 0 to 1.
                float u = (z - before.z) / (now.z - before.z);
                return before + (now - before) * u;
            }
            before = now;
        }
        ADD_FAILURE() << "the ball never reached z = " << z;
        // ADD_FAILURE does not stop the test, so the caller still gets a position and carries on
        // with its other checks.
        return ball();
    }
};

TEST_F(ShootAISceneTest, AnAutomaticShotFliesAlongItsPathToItsEnd) {
    struct Case {
        float x, z;
        Direction side;
        float curve, difficulty;
    };
    const Case cases[] = {{0, -22, Direction::Right, 0.5f, 0.5f},
                          {8, -18, Direction::Left, 1, 1},
                          {-12, -28, Direction::Both, 0, 0},
                          {3, -34, Direction::Right, 1, 0.8f},
                          {-5, -17, Direction::Left, 0.3f, 0.2f}};
    keeperAside(); // the ball must not meet the keeper on its way
    float worst = 0, lineWorst = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        prepare(c.x, c.z);
        frames(1);
        ai().willBeShootByUser = false;
        int shots = 0, owner = 0;
        // The handler captures shots by reference and is keyed by the address of owner. Both live
        // for one case only, so it is removed before they go out of scope.
        Shoot::EventShoot.add(&owner, [&] { ++shots; });
        ai().shoot(c.side, c.curve, c.difficulty);
        Shoot::EventShoot.removeAll(&owner);
        EXPECT_EQ(shots, 1);
        ASSERT_FALSE(ai().ballPath().empty());
        // The path is stored goal end first: front() is the target at z = -3 and back() the one
        // nearest the ball. Steering therefore starts at the last index and works down.
        EXPECT_EQ(ai()._index, int(ai().ballPath().size()) - 1);
        EXPECT_NEAR(ai()._ball->velocity().z, 0, 1e-4f)
            << "launched by the next frame's steering, not by shoot()";
        const Vec3 end = ai().ballPath().front();
        EXPECT_FLOAT_EQ(end.z, -3);
        const Vec3 got = crossing(-3);
        const float err = glm::length(got - end);
        worst = std::max(worst, err);
        EXPECT_LT(err, 0.25f) << "end (" << end.x << ", " << end.y << ") got (" << got.x << ", " << got.y
                              << ")";
        // From there it flies freely onto the goal line, near the curve's own end.
        const Vec3 onLine = crossing(0);
        // The path's targets stop at z = -3, so the end on the goal line is taken from
        // debugPath(), whose first sample lies at z = 0.
        lineWorst = std::max(lineWorst, glm::length(onLine - ai().debugPath().front()));
        EXPECT_LT(glm::length(onLine - ai().debugPath().front()), 0.5f);
        EXPECT_FALSE(ai().isShootByAI()) << "past the last target the ball flies freely";
        // A probe velocity of 1 towards the goal: if steering were still running, the next frame
        // would overwrite it.
        ai()._ball->setVelocity(Vec3(0, 0, 1));
        frames(1);
        EXPECT_NEAR(ai()._ball->velocity().z, 1, 1e-3f) << "no velocity is written any more";
        // Back for the next case.
        GoalDetermine::EventFinishShoot(false, Area::None);
    }
    std::printf("[ measured ] worst error at z = -3: %.4f m; on the goal line: %.4f m\n", worst, lineWorst);
}

TEST_F(ShootAISceneTest, ThePlayerShootsWhileTheKeeperIsAutomaticAndThePlayerIsToShoot) {
    prepare(0, -22);
    frames(1);
    // Precondition: the player's turn needs an automatic keeper as well as willBeShootByUser. The
    // next test keeps the flag and changes only the keeper.
    ASSERT_TRUE(GoalKeeperHorizontalFly::share->IsAIControl());
    ai().willBeShootByUser = true;
    ai().shoot(Direction::Right, 1, 1);
    EXPECT_FALSE(ai().ballPath().empty()) << "the path is built";
    frames(30);
    EXPECT_NEAR(ball().z, -22, 1e-3f) << "but nothing steers the ball";
}

TEST_F(ShootAISceneTest, TheKeeperSteeredByHandLetsTheShooterKickEvenIfThePlayerWasToShoot) {
    prepare(0, -22);
    frames(1);
    GoalKeeperHorizontalFly::share->IsAIControl(false);
    ai().willBeShootByUser = true;
    ai().shoot(Direction::Left, 0, 0.5f);
    frames(10);
    // From -22 the ball must be past -20 after ten frames, which tells a real kick from mere
    // settling on the spot.
    EXPECT_GT(ball().z, -22 + 2);
}

TEST_F(ShootAISceneTest, ABallWithinTheControlLimitGetsNoAutomaticShot) {
    int shots = 0, owner = 0;
    Shoot::EventShoot.add(&owner, [&] { ++shots; });
    // -6 lies exactly on the limit. Path samples must have z below -6, so a ball there leaves no
    // target to steer to, just like one at -4.
    for (float z : {-6.0f, -4.0f}) {
        prepare(0, z);
        frames(1);
        ai().willBeShootByUser = false;
        ai().shoot(Direction::Both, 0.5f, 0.5f);
        EXPECT_FALSE(ai().isShootByAI());
        frames(20);
        EXPECT_NEAR(ball().z, z, 1e-3f) << "the ball stays on its spot";
    }
    Shoot::EventShoot.removeAll(&owner);
    EXPECT_EQ(shots, 0) << "no shot, so nobody reads one";
    // The text contains the ball's z, so the attempt from -4 does not add to this count.
    EXPECT_EQ(loggedCount("no automatic shot: the ball at z = -6 is within the control limit of 6 m"), 1);
    EXPECT_TRUE(ai().createPath(Direction::Both, 0.5f, 0.5f, Vec3(0, 0.16f, -6)).empty());
}

TEST_F(ShootAISceneTest, MarkersFollowTheLastPathAndShowWhileTheShooterPanelIs) {
    MyMultiSelection& holder = *ai().multiSelection();
    ai().willBeShootByUser = false;
    SceneObject& panel = *engine_->find("ShotPanels/Panels");
    // Shots 0 and 1 are taken with the panel closed. It is opened after shot 1, so only shot 2
    // creates its markers with the panel showing.
    for (int shot = 0; shot < 3; ++shot) {
        SCOPED_TRACE(shot);
        prepare(0, -25);
        frames(1);
        ai().shoot(Direction::Both, 0.5f, 0.5f);
        frames(1);
        int markers = 0;
        // Destroyed objects can still be in the engine's list, so they are left out. What remains
        // shows whether the markers of earlier shots were removed.
        for (auto& o : engine_->objects())
            if (o->name() == "PathMarker" && !o->destroyed()) ++markers;
        EXPECT_EQ(markers, int(ai().ballPath().size())) << "the last shot's markers only";
        EXPECT_EQ(holder.count, markers);
        ASSERT_EQ(holder._gos.size(), ai().ballPath().size());
        for (size_t i = 0; i < holder._gos.size(); ++i) {
            EXPECT_EQ(holder._gos[i]->transform().position(), ai().ballPath()[i]);
            EXPECT_EQ(holder._gos[i]->activeSelf(), shot == 2) << "shown while the panel is";
            EXPECT_NE(holder._gos[i]->getComponent<MeshRenderer>(), nullptr);
        }
        if (shot == 1) {
            script(R"([{"t": 0, "key": "F1"}])");
            frames(2);
            ASSERT_TRUE(panel.activeInHierarchy());
        }
        GoalDetermine::EventFinishShoot(false, Area::None);
    }
    // The same key closes the panel again, and the existing markers must hide without another
    // shot.
    script(R"([{"t": 0, "key": "F1"}])");
    frames(2);
    EXPECT_FALSE(panel.activeInHierarchy());
    for (auto& go : holder._gos)
        EXPECT_FALSE(go->activeSelf());
}

} // namespace
} // namespace topbin::test
