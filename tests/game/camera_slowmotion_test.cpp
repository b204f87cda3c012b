// The camera rig's placement and follow move, and slow motion's choice of shots and its timing.

#include "GameSceneFixture.h"

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "game/keeper/GoalDetermine.h"
#include "game/shot/CameraManager.h"
#include "game/shot/SlowMotion.h"
#include "game/shot/SmoothLookAt.h"

namespace topbin::test {
namespace {

using CameraRigTest = GameScene;

TEST_F(CameraRigTest, PlacesBothCamerasForTheBall) {
    struct Case {
        Vec3 ball;
        Vec3 mainPos;
        float yaw;
    };
    const Case cases[] = {{{0, 0.16f, -20}, {0, 1.7f, -25}, 0},
                          {{-20, 0.16f, -20}, {-23.5355f, 1.7f, -23.5355f}, 45}};
    load("practice");
    frames(1);
    CameraManager& rig = *CameraManager::share;
    for (const Case& c : cases) {
        Shoot::share->_ball->transform().setPosition(c.ball);
        rig.reset();
        Transform& cam = rig._cameraMain->transform();
        EXPECT_NEAR(glm::distance(cam.position(), c.mainPos), 0, 1e-3f);
        Vec3 e = cam.eulerAngles();
        EXPECT_NEAR(e.x, 6, 1e-2f);
        // Both angles are shifted by 360 and wrapped, so that a yaw given as -315 would compare
        // equal to 45.
        EXPECT_NEAR(std::fmod(e.y + 360.0f, 360.0f), std::fmod(c.yaw + 360.0f, 360.0f), 1e-2f);
        Transform& back = rig._cameraBack->transform();
        Vec3 toBall = glm::normalize(c.ball - back.position());
        EXPECT_NEAR(glm::dot(back.forward(), toBall), 1, 1e-4f) << "the back camera looks at the ball";
    }
    // With the ball straight in front, the back camera's place is a fixed, easily checked point on
    // the far side of the goal's plane.
    Shoot::share->_ball->transform().setPosition({0, 0.16f, -20});
    rig.reset();
    EXPECT_NEAR(glm::distance(rig._cameraBack->transform().position(), Vec3(0, 1, 10)), 0, 1e-4f);
}

// Launches by raising the event directly, so the camera's move is tested apart from any flight of
// the ball. The rig must ignore further launches until it is reset.
TEST_F(CameraRigTest, FollowMoveRunsOncePerTurnAndResetStopsIt) {
    load("practice");
    frames(1);
    prepare(0, -20);
    CameraManager& rig = *CameraManager::share;
    auto* look = rig._cameraMain->getComponent<SmoothLookAt>();
    GoalDetermine::share->setEnabled(false); // the ball stays put: no result, no next turn
    Shoot::EventShoot();
    EXPECT_TRUE(rig.isCameraMoving());
    EXPECT_TRUE(look->target);
    frames(90); // 1.5 s of the 3 s glide towards (0, 5, -16)
    Vec3 mid = rig._cameraMain->transform().position();
    // Halfway through the glide the height is halfway too: 1.7 + 3.3 * 0.5 = 3.35.
    EXPECT_NEAR(mid.y, 1.7f + (5 - 1.7f) * 0.5f, 0.1f);
    Shoot::EventShoot(); // a second launch neither restarts the move nor retargets
    // Together with the first 90 frames this makes about 3.2 s, just past the end of the glide.
    // Had the second launch restarted it, only about 1.7 s would have run and the camera would
    // still be short of its goal.
    frames(100);
    EXPECT_NEAR(rig._cameraMain->transform().position().y, 5, 1e-3f);
    EXPECT_NEAR(rig._cameraMain->transform().position().z, -16, 1e-3f);
    // Reset has to undo all three effects of the launch: the moving flag, the look target and the
    // camera's place.
    rig.reset();
    EXPECT_FALSE(rig.isCameraMoving());
    EXPECT_FALSE(look->target);
    EXPECT_NEAR(rig._cameraMain->transform().position().y, 1.7f, 1e-4f);
}

TEST_F(CameraRigTest, FieldOfViewFollowsTheOrientation) {
    load("practice");
    frames(1);
    CameraManager& rig = *CameraManager::share;
    // The fixture's screen starts upright, which gets the wider value of 40; a screen broader than
    // it is high gets 30. Going back to 540 by 960 shows that the change works in both directions.
    EXPECT_EQ(rig._cameraMainComponent->fieldOfView, 40);
    engine_->screen().setSize(960, 540);
    frames(1); // the shot controller notices the new height and resets the rig
    EXPECT_EQ(rig._cameraMainComponent->fieldOfView, 30);
    engine_->screen().setSize(540, 960);
    frames(1);
    EXPECT_EQ(rig._cameraMainComponent->fieldOfView, 40);
}

// A window resized (or a phone turned) mid-shot: the follow move goes on where it is; waiting
// behind the ball, the camera is placed there again. Either way the new orientation's field of
// view applies at once.
TEST_F(CameraRigTest, AResizeKeepsTheCameraWhereTheRigPutsIt) {
    struct Pose {
        Vec3 position;
        Quat rotation;
    };
    // The same kick twice, with and without a resize; the camera's pose frame by frame.
    auto run = [&](int resizeAt) {
        // Each run loads the scene again and sets up the same spot, so the resize is the one
        // intended difference between two runs.
        load("practice");
        frames(1);
        prepare(0, -20);
        keeperAside();
        frames(10);
        script(R"([{"t":0.3,"pointer":"down","x":270,"y":120},{"t":0.33,"pointer":"move","x":270,"y":250},
                   {"t":0.36,"pointer":"move","x":270,"y":350},{"t":0.39,"pointer":"up","x":270,"y":420}])");
        std::vector<Pose> poses;
        Transform& cam = CameraManager::share->_cameraMain->transform();
        for (int i = 0; i < 120; ++i) {
            // The resize lands before the frame with the same index, so that frame's pose already
            // shows its effect. An index of -1 never matches and gives the undisturbed run.
            if (i == resizeAt) engine_->screen().setSize(960, 540);
            frames(1);
            poses.push_back({cam.position(), cam.rotation()});
        }
        return poses;
    };
    const std::vector<Pose> still = run(-1);
    // Guards the comparison below: if the kick failed, two motionless cameras would agree and
    // prove nothing.
    ASSERT_GT(still.back().position.y, 3.0f) << "the camera glides up after the kick";
    struct Case {
        const char* name;
        int resizeAt;  ///< frame of the 120
        size_t frames; ///< compared: a resize before the kick changes the swipe's gains and so the kick
    };
    const Case cases[] = {{"while aiming", 5, 12}, {"in flight", 50, 120}, {"late in flight", 100, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Pose> resized = run(c.resizeAt);
        ASSERT_EQ(resized.size(), still.size());
        for (size_t i = 0; i < c.frames; ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            // A fatal check stops at the first frame that strays, which is the one worth reading;
            // later frames would only repeat it.
            ASSERT_LT(glm::distance(resized[i].position, still[i].position), 1e-4f);
            // A quaternion and its negative describe the same rotation, so the sign of the dot
            // product is dropped and only its closeness to 1 counts.
            ASSERT_GT(std::abs(glm::dot(resized[i].rotation, still[i].rotation)), 1 - 1e-6f);
        }
        EXPECT_EQ(CameraManager::share->_cameraMainComponent->fieldOfView, 30);
        EXPECT_TRUE(CameraManager::share->isCameraMoving());
    }
}

class SlowMotionTest : public GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        load("practice");
        frames(1);
    }
    SlowMotion& slow() { return *SlowMotion::share; }
    // Calls the launch handler directly, once per launch, and notes after each call whether that
    // launch was picked. The order matters, since in "Sometimes" mode the choice depends on how
    // many launches came before.
    std::vector<bool> picks(int launches) {
        std::vector<bool> out;
        for (int i = 0; i < launches; ++i) {
            slow().eventShootStart();
            out.push_back(slow()._slowMotion);
        }
        return out;
    }
};

TEST_F(SlowMotionTest, WhichLaunchesAreSlowed) {
    struct Case {
        const char* mode;
        int every;
        std::vector<bool> expected;
    };
    // With a count of 4 the fourth, eighth and twelfth launches are slowed. A count of 1 slows
    // each one, and 0 must do the same instead of failing as a divisor or never matching.
    const std::vector<Case> cases = {
        {"Sometimes", 4, {false, false, false, true, false, false, false, true, false, false, false, true}},
        {"Sometimes", 1, {true, true, true}},
        {"Sometimes", 0, {true, true, true}},
        {"Always", 4, {true, true, true}},
        {"Never", 4, {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.every));
        // A fresh scene for each case keeps launches counted in one case from shifting the picks
        // of the next.
        load("practice");
        frames(1);
        slow()._mode = c.mode;
        slow()._slowMotionAfterCount = c.every;
        EXPECT_EQ(picks(int(c.expected.size())), c.expected);
    }
}

// The ball's body is switched off so that it stays where the test puts it, and the distance to the
// goal changes only by hand.
TEST_F(SlowMotionTest, SlowsNearTheGoalForSixRealSeconds) {
    RigidBody& ball = *Shoot::share->_ball;
    ball.setEnabled(false);
    slow()._mode = "Always";
    slow().eventShootStart();
    ball.transform().setPosition({0, 1, -10});
    frames(10);
    EXPECT_EQ(engine_->time().timeScale(), 1) << "far from the goal";
    ball.transform().setPosition({0, 1, -2});
    frames(2);
    EXPECT_FLOAT_EQ(engine_->time().timeScale(), 0.1f);
    // The length is measured in real time. At a time scale of 0.1 these 5 s advance the game by
    // only 0.5 s, so a count in game time would run on far past the 7 s at which the test expects
    // normal speed.
    frames(60 * 5);
    EXPECT_FLOAT_EQ(engine_->time().timeScale(), 0.1f);
    frames(60 * 2);
    EXPECT_EQ(engine_->time().timeScale(), 1) << "over after about six real seconds";
    EXPECT_NEAR(slow()._slowMotionTimeCount, 6, 0.1f);
    // The ball still lies at z = -2, within range, so only the memory of having run already keeps
    // slow motion from starting again.
    frames(30);
    EXPECT_EQ(engine_->time().timeScale(), 1) << "does not trigger again before reset";
}

// Pausing in the middle of slow motion is the telling case: resuming must bring back 0.1, not 1.
TEST_F(SlowMotionTest, PauseRestoresTheTimeScaleItFound) {
    Shoot::share->_ball->setEnabled(false);
    slow()._mode = "Always";
    slow().eventShootStart();
    Shoot::share->_ball->transform().setPosition({0, 1, -1});
    frames(2);
    ASSERT_FLOAT_EQ(engine_->time().timeScale(), 0.1f);
    slow().pause();
    // Slow motion is still in progress during these frames and must not write its own scale over
    // the pause.
    frames(30);
    EXPECT_EQ(engine_->time().timeScale(), 0);
    slow().unPause();
    EXPECT_FLOAT_EQ(engine_->time().timeScale(), 0.1f);
    // Reset ends slow motion early, well before its six seconds are up, and has to restore normal
    // speed itself.
    slow().reset();
    EXPECT_EQ(engine_->time().timeScale(), 1);
}

} // namespace
} // namespace topbin::test
