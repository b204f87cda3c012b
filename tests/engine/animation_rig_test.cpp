// What the animator does to the object and its bones: arm IK, root motion and the recorder,
// on the five-bone rig of tests/fixtures/animation (shoulder at (-0.2, 1.5, 0), 0.3 m + 0.3 m arm).

#include "engine/Engine.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/SceneLoader.h"

#include "AnimationRigFixture.h"

#include "../support/Take.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace topbin {
namespace {

constexpr float kDt = 0.125f;
const Vec3 kShoulder(-0.2f, 1.5f, 0);
const char* kHand = "Hips/Spine/UpperArm.L/LowerArm.L/Hand.L";
const char* kElbow = "Hips/Spine/UpperArm.L/LowerArm.L";

// Sets the left hand's goal in onAnimatorIK, as the keeper's saving code does.
struct HandReacher : Component {
    float weight = 0;
    Vec3 goal{0};
    void onAnimatorIK(int) override {
        Animator* a = gameObject().getComponent<Animator>();
        a->setIKPositionWeight(AvatarIKGoal::LeftHand, weight);
        a->setIKPosition(AvatarIKGoal::LeftHand, goal);
    }
    static void describe(Fields&) {}
};

// Applies root motion itself, at half the clip's pace.
struct RootTaker : Component {
    Vec3 moved{0};
    void start() override { gameObject().getComponent<Animator>()->setRootMotionTakenOver(true); }
    void onAnimatorMove() override {
        Vec3 d = gameObject().getComponent<Animator>()->deltaPosition();
        moved += d;
        transform().translate(d * 0.5f);
    }
    static void describe(Fields&) {}
};

class AnimationRigTest : public test::AnimationRigFixture {
protected:
    void SetUp() override {
        ComponentRegistry::instance().add<HandReacher>("HandReacher");
        ComponentRegistry::instance().add<RootTaker>("RootTaker");
        AnimationRigFixture::SetUp();
    }

    void use(const std::string& clip) {
        std::string error;
        ControllerRef c =
            take(loadControllerText(engine_->assets(),
                                    R"({"layers": [{"states": [{"name": "s", "clip": ")" + clip + R"("}]}]})",
                                    "t", "t.json"),
                 error);
        ASSERT_TRUE(c) << error;
        ASSERT_TRUE(animator_->setController(c, &error)) << error;
    }
    void step(int frames) {
        for (int i = 0; i < frames; ++i)
            engine_->animation().update(kDt);
    }
    Vec3 at(const char* bone) const { return keeper_->find(bone)->transform().position(); }
    Quat spine() const { return keeper_->find("Hips/Spine")->transform().localRotation(); }
};

TEST_F(AnimationRigTest, ArmIKReachesGoalsInReachAndPointsStraightAtTheOthers) {
    auto& reacher = keeper_->addComponent<HandReacher>();
    engine_->frame(0); // starts the new component
    const Vec3 rest = at(kHand);
    ASSERT_NEAR(glm::distance(rest, Vec3(-0.8f, 1.5f, 0)), 0, 1e-5f);
    struct Case {
        Vec3 goal;
        float weight;
        Vec3 hand; ///< where the hand must end
        bool straight;
    };
    const Vec3 near = kShoulder + Vec3(-0.2f, -0.3f, 0.1f);
    const Vec3 far = kShoulder + Vec3(0, 0.6f, 0.8f); // 1 m away, the arm is 0.6 m
    const Case cases[] = {
        {near, 1, near, false},
        {near, 0.5f, glm::mix(rest, near, 0.5f), false}, // half way from the animated hand
        {far, 1, kShoulder + Vec3(0, 0.36f, 0.48f), true},
        {rest, 0, rest, true},
    };
    for (const Case& c : cases) {
        reacher.weight = c.weight;
        reacher.goal = c.goal;
        step(1);
        Vec3 hand = at(kHand), elbow = at(kElbow);
        EXPECT_LT(glm::distance(hand, c.hand), 1e-3f) << "weight " << c.weight;
        EXPECT_NEAR(glm::distance(kShoulder, elbow), 0.3f, 1e-4f) << "bones keep their lengths";
        EXPECT_NEAR(glm::distance(elbow, hand), 0.3f, 1e-4f);
        Vec3 middle = glm::mix(kShoulder, hand, 0.5f);
        if (c.straight) {
            EXPECT_LT(glm::distance(elbow, middle), 1e-3f) << "a straight arm has its elbow half way";
        } else {
            EXPECT_GT(glm::distance(elbow, middle), 0.05f);
            EXPECT_LT(elbow.y, middle.y) << "the elbow bends towards the hint, down";
        }
    }
}

TEST_F(AnimationRigTest, RootMotionMovesTheObjectUnlessAComponentTakesItOver) {
    struct Case {
        const char* clip;
        bool takeOver;
        int frames;
        Vec3 position;  ///< the object faces +x (yaw 90), so the clip's forward is +x
        float forwardX; ///< x of the object's forward after the frames
    };
    const Case cases[] = {
        {"Walk", false, 2, Vec3(0.25f, 0, 0), 1},
        {"Walk", false, 10, Vec3(1.25f, 0, 0), 1}, // across the loop's end
        {"Turn", false, 4, Vec3(0), 0.70710677f},  // 45 degrees more: yaw 135
        {"Walk", true, 2, Vec3(0.125f, 0, 0), 1},  // the taker moves at half pace
    };
    for (const Case& c : cases) {
        keeper_->transform().setPosition(Vec3(0));
        keeper_->transform().setEulerAngles(Vec3(0, 90, 0));
        animator_->setRootMotionTakenOver(false);
        RootTaker* taker = nullptr;
        if (c.takeOver) {
            taker = &keeper_->addComponent<RootTaker>();
            engine_->frame(0);
        }
        use(c.clip);
        step(c.frames);
        EXPECT_LT(glm::distance(keeper_->transform().position(), c.position), 1e-5f)
            << c.clip << " " << c.frames;
        EXPECT_NEAR(keeper_->transform().forward().x, c.forwardX, 1e-5f) << c.clip;
        if (taker) {
            EXPECT_LT(glm::distance(taker->moved, Vec3(0.25f, 0, 0)), 1e-5f) << "the whole delta is offered";
        }
    }
}

TEST_F(AnimationRigTest, PlaybackShowsTheRecordedPoseAtItsTime) {
    use("Swing");
    animator_->startRecording();
    std::vector<Quat> recorded;
    for (int i = 0; i < 8; ++i) {
        step(1);
        recorded.push_back(spine());
    }
    animator_->stopRecording();
    EXPECT_FLOAT_EQ(animator_->recorderStartTime(), 0);
    EXPECT_FLOAT_EQ(animator_->recorderStopTime(), 7 * kDt);
    step(3); // the clip moves on; playback must not
    animator_->startPlayback();
    const float stateTime = animator_->currentNormalizedTime();
    for (int k : {0, 3, 4, 7}) {
        animator_->playbackTime = float(k) * kDt;
        step(1);
        EXPECT_NEAR(glm::angle(spine() * glm::inverse(recorded[size_t(k)])), 0, 1e-3f) << "frame " << k;
    }
    animator_->playbackTime = 2.5f * kDt; // between two frames
    step(1);
    EXPECT_NEAR(glm::angle(spine() * glm::inverse(glm::slerp(recorded[2], recorded[3], 0.5f))), 0, 1e-3f);
    animator_->playbackTime = 100; // past the end: the last frame
    step(1);
    EXPECT_NEAR(glm::angle(spine() * glm::inverse(recorded[7])), 0, 1e-3f);
    EXPECT_FLOAT_EQ(animator_->currentNormalizedTime(), stateTime);
    // The recording holds the Swing clip's pose: 60 degrees at half a second (frame 3: 0.375 s + 0.125).
    EXPECT_NEAR(glm::degrees(glm::angle(recorded[3])), 60, 1e-2f);
}

} // namespace
} // namespace topbin
