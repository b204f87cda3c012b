// The shot recorders and the replay panel through the real "GamePlay" scene: a scripted kick is
// recorded, then replayed from its spot.

#include "GameSceneFixture.h"

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "game/keeper/GoalDetermine.h"
#include "game/keeper/GoalKeeperHorizontalFly.h"
#include "game/keeper/GoalKeeperRootMotion.h"
#include "game/replay/GoalKeeperRecord.h"
#include "game/replay/RecordDebug.h"
#include "game/replay/ShootRecord.h"
#include "game/shot/CameraManager.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace topbin::test {
namespace {

constexpr float kSpotX = 2, kSpotZ = -20;

/// A straight swipe up the screen starting at `t` seconds of real time.
std::string kickSwipe(double t) {
    char buf[512];
    std::snprintf(
        buf, sizeof buf,
        R"([{"t":%.3f,"pointer":"down","x":270,"y":120},{"t":%.3f,"pointer":"move","x":250,"y":220},)"
        R"({"t":%.3f,"pointer":"move","x":230,"y":320},{"t":%.3f,"pointer":"move","x":215,"y":400},)"
        R"({"t":%.3f,"pointer":"up","x":200,"y":450}])",
        t, t + 0.03, t + 0.06, t + 0.09, t + 0.12);
    return buf;
}

/// A click on a UI element, by its path, at `t` seconds of real time.
std::string clickAt(double t, const char* path) {
    char buf[256];
    std::snprintf(buf, sizeof buf, R"([{"t":%.3f,"click":"%s"}])", t, path);
    return buf;
}

::testing::AssertionResult near(const Vec3& actual, const Vec3& expected, float tolerance) {
    const Vec3 d = glm::abs(actual - expected);
    if (d.x <= tolerance && d.y <= tolerance && d.z <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not within " << tolerance
           << " of (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

class ReplayTest : public GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        auto& r = ComponentRegistry::instance(); // registering again is a no-op
        r.add<ShootRecord>("ShootRecord");
        r.add<GoalKeeperRecord>("GoalKeeperRecord");
        r.add<RecordDebug>("RecordDebug");
    }

    /// The scene with the three replay components, a turn prepared at the test's spot.
    void loadWithRecorders(bool fullRecord = false) {
        load("practice");
        SceneObject* host = engine_->find("TurnDriver");
        ASSERT_NE(host, nullptr);
        if (!engine_->findComponent<ShootRecord>()) host->addComponent<ShootRecord>();
        if (!engine_->findComponent<GoalKeeperRecord>()) host->addComponent<GoalKeeperRecord>();
        if (!engine_->findComponent<RecordDebug>()) host->addComponent<RecordDebug>();
        shots = engine_->findComponent<ShootRecord>();
        keeper = engine_->findComponent<GoalKeeperRecord>();
        panel = engine_->findComponent<RecordDebug>();
        shots->fullRecord = fullRecord;
        frames(2);
        prepare(kSpotX, kSpotZ);
        frames(30); // the ball settles on the pitch
    }

    /// Swipes and runs until the kick has been taken.
    void kick() {
        script(kickSwipe(engine_->time().realTimeAsDouble() + 0.05).c_str());
        ASSERT_TRUE(runUntil([&] { return shots->shouldCapture; }, 120)) << "the swipe never kicked";
    }

    /// Runs until `done` holds; false after `limit` frames.
    template <class F> bool runUntil(F done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }

    Vec3 ballPosition() const { return Shoot::share->_ball->transform().position(); }
    Vec3 keeperPosition() const { return GoalKeeper::share->transform().position(); }

    ShootRecord* shots = nullptr;
    GoalKeeperRecord* keeper = nullptr;
    RecordDebug* panel = nullptr;
};

TEST_F(ReplayTest, BallSamplingEndsAtTheNearLimitUnlessFullRecord) {
    for (bool fullRecord : {false, true}) {
        SCOPED_TRACE(fullRecord ? "full record" : "near limit");
        ASSERT_NO_FATAL_FAILURE(loadWithRecorders(fullRecord));
        const float limit = -0.5f * Shoot::share->_ballControlLimit;
        EXPECT_FLOAT_EQ(shots->ballNearLimit, limit);
        const Vec3 spot = ballPosition();
        ASSERT_NO_FATAL_FAILURE(kick());
        EXPECT_TRUE(near(shots->posBallReplay, spot, 1e-3f));

        ASSERT_TRUE(runUntil([&] { return ballPosition().z > limit + 1.5f; }, 120));
        const auto& pos = shots->ballRecordPosRot;
        ASSERT_GE(pos.size(), 2u);
        EXPECT_EQ(shots->ballRecordSpeed.size(), pos.size());
        if (fullRecord) {
            EXPECT_TRUE(shots->shouldCapture);
            EXPECT_GT(pos.back().speed.z, limit + 1.0f);
        } else {
            EXPECT_FALSE(shots->shouldCapture);
            for (size_t i = 0; i + 1 < pos.size(); ++i)
                EXPECT_LT(pos[i].speed.z, limit) << "sample " << i;
            EXPECT_GE(pos.back().speed.z, limit) << "the frame that reached the limit is kept";
        }

        // A new turn ends any sampling; the next kick starts a fresh recording in the same storage.
        prepare(kSpotX, kSpotZ);
        const size_t count = pos.size(), capacity = pos.capacity();
        frames(5);
        EXPECT_FALSE(shots->shouldCapture);
        EXPECT_EQ(pos.size(), count);
        ASSERT_NO_FATAL_FAILURE(kick());
        EXPECT_EQ(pos.size(), 1u);
        EXPECT_TRUE(near(pos.front().speed, spot, 0.01f));
        EXPECT_GE(pos.capacity(), capacity);
    }
}

TEST_F(ReplayTest, ReplayRetracesTheRecordedFlightThenPhysicsFliesOn) {
    ASSERT_NO_FATAL_FAILURE(loadWithRecorders());
    const Vec3 spot = ballPosition();
    ASSERT_NO_FATAL_FAILURE(kick());
    ASSERT_TRUE(runUntil([&] { return !shots->shouldCapture; }, 120));
    const std::vector<ShootRecord::BallDataRecord> path = shots->ballRecordPosRot;
    ASSERT_GE(path.size(), 10u);
    const ShootRecord::BallDataRecord last = shots->ballRecordSpeed.back();

    panel->Replay();
    EXPECT_FALSE(shots->shouldReplay);
    const Vec3 kickSpot = shots->posBallReplay;
    EXPECT_TRUE(near(ballPosition(), Vec3(kickSpot.x, 0.16f, kickSpot.z), 1e-5f)); // back on the kick spot
    ASSERT_TRUE(runUntil([&] { return shots->shouldReplay; }, 90));
    EXPECT_TRUE(near(ballPosition(), spot, 0.01f)); // and settled there while waiting

    for (size_t k = 0; k < path.size(); ++k) {
        SCOPED_TRACE("sample " + std::to_string(k));
        frames(1);
        EXPECT_TRUE(near(ballPosition(), path[k].speed, 1e-4f));
        EXPECT_EQ(shots->shouldReplay, k + 1 < path.size());
    }
    RigidBody& ball = *Shoot::share->_ball;
    EXPECT_TRUE(near(ball.velocity(), last.speed, 1e-4f));
    EXPECT_TRUE(near(ball.angularVelocity(), last.angularSpeed, 1e-4f));

    frames(1);
    EXPECT_GT(ballPosition().z, path.back().speed.z + 0.1f) << "the ball flies on from the last sample";
    EXPECT_EQ(shots->ballRecordPosRot.size(), path.size()) << "a replay records nothing";
}

TEST_F(ReplayTest, KeeperReplayEndsByItselfAtTheRecordingsEnd) {
    ASSERT_NO_FATAL_FAILURE(loadWithRecorders());
    ASSERT_NO_FATAL_FAILURE(kick());
    frames(60);
    Animator& animator = *GoalKeeper::share->_animator;
    panel->Replay(); // the new turn ends the recording
    const std::vector<Vec3> positions = keeper->positionGK;
    const std::vector<float> steps = keeper->deltaTimeRecord();
    const float stop = animator.recorderStopTime();
    ASSERT_GE(positions.size(), 30u);
    ASSERT_GT(stop, 0.0f);
    ASSERT_GT(std::abs(positions.back().x - positions.front().x), 0.1f) << "the keeper moved in the shot";
    // The playback step at which the clock reaches the recording's end.
    size_t lastStep = 0;
    for (float t = 0; lastStep < steps.size(); ++lastStep)
        if ((t += steps[lastStep]) >= stop) break;
    ASSERT_LT(lastStep, positions.size());

    ASSERT_TRUE(runUntil([&] { return keeper->shouldReplay; }, 90));
    EXPECT_FALSE(GoalKeeper::share->enabled());
    EXPECT_FALSE(GoalKeeperHorizontalFly::share->enabled());
    EXPECT_FALSE(GoalKeeperRootMotion::share->_shouldMove);
    EXPECT_TRUE(animator.isPlayingBack());
    size_t step = 0;
    while (keeper->shouldReplay && step <= lastStep) {
        SCOPED_TRACE("step " + std::to_string(step));
        EXPECT_TRUE(near(keeperPosition(), positions[step], 1e-4f));
        frames(1);
        ++step;
    }
    EXPECT_EQ(step, lastStep);
    EXPECT_TRUE(near(keeperPosition(), positions[lastStep], 1e-4f));
    EXPECT_FALSE(keeper->shouldReplay);
    EXPECT_FLOAT_EQ(keeper->timer(), stop);
    EXPECT_TRUE(GoalKeeper::share->enabled());
    EXPECT_TRUE(GoalKeeperHorizontalFly::share->enabled());
    EXPECT_TRUE(GoalKeeperRootMotion::share->_shouldMove);
    EXPECT_FALSE(animator.isPlayingBack());
    // The animator sits out one frame and comes back.
    EXPECT_FALSE(animator.enabled());
    frames(1);
    EXPECT_TRUE(animator.enabled());
}

TEST_F(ReplayTest, ReplayBeforeAnyShotMovesNothing) {
    ASSERT_NO_FATAL_FAILURE(loadWithRecorders());
    const Vec3 ballAt = ballPosition(), keeperAt = keeperPosition();
    panel->Replay();
    frames(90);
    EXPECT_TRUE(near(ballPosition(), ballAt, 1e-3f));
    EXPECT_TRUE(near(keeperPosition(), keeperAt, 1e-3f));
    EXPECT_TRUE(shots->shouldReplay) << "with no samples the ball recorder waits for the next turn";
    EXPECT_FALSE(keeper->shouldReplay);
    EXPECT_TRUE(GoalKeeper::share->enabled());
    EXPECT_TRUE(GoalKeeperRootMotion::share->_shouldMove);
    prepare(kSpotX, kSpotZ);
    EXPECT_FALSE(shots->shouldReplay);
}

// However the replay button is pressed (before any shot, while a shot flies, after its result),
// the replay ends in a turn the player can take: the camera behind the ball, the ball at rest on
// its spot, a flick kicks and is judged. When there was a kick to show, the kicker runs up again
// and the camera follows the ball as in the shot.
TEST_F(ReplayTest, EveryReplayEndsInAPlayableTurn) {
    struct Case {
        const char* name;
        bool kick;
        bool waitForTheResult;
        double pressAfter; ///< seconds after the kick, or after the result
    };
    const Case cases[] = {
        {"before the first shot", false, false, 0},
        {"during the flight", true, false, 0.3},
        {"after the result", true, true, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(loadWithRecorders());
        int kicks = 0, results = 0, turns = 0;
        Subscription s1 = Shoot::EventShoot.subscribe([&] { ++kicks; });
        Subscription s2 = GoalDetermine::EventFinishShoot.subscribe([&](bool, Area) { ++results; });
        Subscription s3 = Shoot::EventDidPrepareNewTurn.subscribe([&] { ++turns; });
        if (c.kick) {
            ASSERT_NO_FATAL_FAILURE(kick());
            if (c.waitForTheResult) {
                ASSERT_TRUE(runUntil([&] { return results == 1; }, 300));
            }
        }
        frames(int(c.pressAfter * 60));
        const int turnsBefore = turns;

        script(clickAt(engine_->time().realTimeAsDouble() + 0.02, "KeeperPanels/Replay").c_str());
        CameraManager& rig = *CameraManager::share;
        Animator* kicker = nullptr;
        bool followed = false, ranUp = false;
        ASSERT_TRUE(runUntil(
            [&] {
                if (Animator* k = Shoot::share->kickerAnimator()) kicker = k;
                followed = followed || rig.isCameraMoving();
                ranUp = ranUp || (kicker && kicker->currentStateName() == "kick");
                return turns > turnsBefore && !panel->replaying();
            },
            900));
        frames(180); // what the turn looks like once everything has settled
        EXPECT_EQ(followed, c.kick) << "the camera follows a replayed kick and nothing else";
        EXPECT_EQ(ranUp, c.kick) << "the kicker runs up again in a replay";
        EXPECT_EQ(results, c.waitForTheResult ? 1 : 0) << "a replay is not judged";

        // The turn: the camera placed behind the ball, the ball at rest, swipes read.
        EXPECT_FALSE(rig.isCameraMoving());
        const Vec3 b = ballPosition();
        EXPECT_LT(glm::length(Shoot::share->_ball->velocity()), 0.05f);
        EXPECT_LT(b.y, 0.2f) << "on the pitch";
        const float len = glm::length(b);
        const float yaw = std::atan2(-b.x / len, -b.z / len);
        const Vec3 placed(b.x - 5 * std::sin(yaw), 1.7f, b.z - 5 * std::cos(yaw));
        EXPECT_TRUE(near(rig._cameraMain->transform().position(), placed, 0.05f)) << "behind the ball";
        EXPECT_NEAR(rig._cameraMain->transform().forward().y, -std::sin(6 * kDeg2Rad), 0.02f)
            << "looking along the pitch, not at the grass";
        EXPECT_TRUE(Shoot::share->_isShooting);
        EXPECT_TRUE(GoalKeeper::share->enabled());

        // And it plays: a flick kicks and the shot is judged.
        const int kicksBefore = kicks, resultsBefore = results;
        script(kickSwipe(engine_->time().realTimeAsDouble() + 0.05).c_str());
        ASSERT_TRUE(runUntil([&] { return results > resultsBefore; }, 400)) << "no result";
        EXPECT_EQ(kicks, kicksBefore + 1);
    }
}

} // namespace
} // namespace topbin::test
