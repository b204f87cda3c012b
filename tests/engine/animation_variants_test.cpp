// What lets one authored dive serve many: grid blends, mirrored clips, moving bones, held poses
// and controller variants, on the five-bone rig of tests/fixtures/animation.

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include "AnimationRigFixture.h"

#include "../support/Take.h"

#include <gtest/gtest.h>

namespace topbin {
namespace {

// Adds to the shared rig a way to swap in a controller written in the test, to advance it by fixed
// frames and to reach the hips, the bone most of these tests watch. Both ASSERT lines in use()
// leave that helper alone, not the test that called it.
class AnimationVariantsTest : public test::AnimationRigFixture {
protected:
    void use(const std::string& text) {
        std::string error;
        ControllerRef c = take(loadControllerText(engine_->assets(), text, "t", "t.json"), error);
        ASSERT_TRUE(c) << error;
        ASSERT_TRUE(animator_->setController(c, &error)) << error;
    }
    void step(int frames, float dt = 0.125f) {
        for (int i = 0; i < frames; ++i)
            engine_->animation().update(dt);
    }
    // Returns the live transform and not a copy, so a test can read the animated pose, disturb it
    // and watch its version.
    Transform& hips() { return keeper_->find("Hips")->transform(); }
};

// In a grid each parameter is interpolated on its own between its two neighbouring values, and a
// crossing's weight is the product of its shares. Crossings outside the surrounding cell get
// nothing, unlike the distance rule, which gives distant motions a share.
TEST_F(AnimationVariantsTest, AGridWeighsOnlyTheNeighbouringCrossingsMultilinearly) {
    // direction {0, 1} × distance {0, 1} × height {0, 0.5, 1}, listed in no particular order.
    std::string motions;
    // Builds the 12 motions (2 directions, 2 distances, 3 heights) with the values out of order,
    // so the loader has to sort out the grid from the positions and cannot rely on the order of
    // the list.
    for (const char* h : {"1", "0", "0.5"})
        for (const char* dist : {"0", "1"})
            for (const char* dir : {"1", "0"})
                motions += std::string(motions.empty() ? "" : ", ") + R"({"clip": "Idle", "at": [)" + dir +
                           ", " + dist + ", " + h + "]}";
    std::string error;
    ControllerRef c = take(
        loadControllerText(engine_->assets(),
                           R"({"parameters": {"direction": "float", "distance": "float", "height": "float"},
        "layers": [{"states": [{"name": "save", "blend": {"grid": true,
        "parameters": ["direction", "distance", "height"], "motions": [)" +
                               motions + "]}}]}]}",
                           "t", "t.json"),
        error);
    ASSERT_TRUE(c) << error;
    const AnimatorState& g = c->layers[0].states[0];
    ASSERT_TRUE(g.isGrid());
    struct Case {
        Vec3 p;
        std::vector<std::pair<Vec3, float>> expected;
    };
    // In the second row direction sits on 1, distance 0.25 splits 0.75 to 0.25, and height 0.75
    // lies midway between 0.5 and 1. The products are 0.75 × 0.5 = 0.375 and 0.25 × 0.5 = 0.125.
    // In the third row direction and distance are clamped to 1 and 0, which leaves the split in
    // height.
    const Case cases[] = {
        {Vec3(1, 0, 0), {{Vec3(1, 0, 0), 1}}}, // on a crossing
        {Vec3(1, 0.25f, 0.75f),
         {{Vec3(1, 0, 0.5f), 0.375f},
          {Vec3(1, 0, 1), 0.375f},
          {Vec3(1, 1, 0.5f), 0.125f},
          {Vec3(1, 1, 1), 0.125f}}},
        {Vec3(2, -1, 0.25f), {{Vec3(1, 0, 0), 0.5f}, {Vec3(1, 0, 0.5f), 0.5f}}}, // clamped
        {Vec3(0.5f, 1, 1), {{Vec3(0, 1, 1), 0.5f}, {Vec3(1, 1, 1), 0.5f}}},
    };
    std::vector<float> w;
    for (const Case& k : cases) {
        blendWeights(g, k.p, w);
        // Starts from zero for all motions, so a crossing that the row does not list is checked to
        // have no weight.
        std::vector<float> want(g.motions.size(), 0.0f);
        for (auto [point, weight] : k.expected) {
            size_t i = 0;
            // Finds the motion by its position, as its index depends on the listing order. Exact
            // comparison works because 0, 0.5 and 1 are exact in binary.
            while (i < g.motions.size() && g.motions[i].at != point)
                ++i;
            ASSERT_LT(i, g.motions.size());
            want[i] = weight;
        }
        for (size_t i = 0; i < w.size(); ++i)
            EXPECT_NEAR(w[i], want[i], 1e-6f)
                << "point " << k.p.x << ", " << k.p.y << ", " << k.p.z << " motion " << i;
    }
}

// The first grid has two values per parameter, so it needs 2 × 2 = 4 motions, and the one at (1,
// 1) is absent. The second lists the same value twice, which is refused as thresholds that do not
// rise.
TEST_F(AnimationVariantsTest, AGridMissingACrossingIsRefused) {
    std::string error;
    EXPECT_FALSE(
        take(loadControllerText(engine_->assets(),
                                R"({"parameters": {"a": "float", "b": "float"}, "layers": [{"states": [
        {"name": "s", "blend": {"grid": true, "parameters": ["a", "b"], "motions": [
          {"clip": "Idle", "at": [0, 0]}, {"clip": "Bend", "at": [1, 0]}, {"clip": "Idle", "at": [0, 1]}]}}]}]})",
                                "k", "k.json"),
             error));
    EXPECT_EQ(error,
              "k.json: /layers/0/states/0/blend/motions: a grid needs a motion at every combination of "
              "its values (4), found 3");
    EXPECT_FALSE(
        take(loadControllerText(engine_->assets(), R"({"parameters": {"a": "float"}, "layers": [{"states": [
        {"name": "s", "blend": {"grid": true, "parameters": ["a"], "motions": [
          {"clip": "Idle", "at": [0]}, {"clip": "Bend", "at": [0]}]}}]}]})",
                                "k", "k.json"),
             error));
    EXPECT_NE(error.find("thresholds must rise"), std::string::npos) << error;
}

// Loads a clip and its mirrored partner and compares them track by track. Tracks keep their order,
// an arm's track moves to the other side, and the hips, having no side, keep their name. In the
// mirror x changes sign, and so does a turn about the vertical axis.
TEST_F(AnimationVariantsTest, AMirroredClipIsTheReflectionWithTheSidesSwapped) {
    std::string error;
    ClipRef left = take(loadClip(engine_->assets(), "ReachLeft"), error);
    ClipRef right = take(loadClip(engine_->assets(), "ReachRight"), error);
    ASSERT_TRUE(left && right) << error;
    ASSERT_EQ(right->tracks.size(), 2u);
    EXPECT_EQ(right->tracks[0].bone, "Hips/Spine/UpperArm.R");
    EXPECT_EQ(right->tracks[1].bone, "Hips");
    // Reflecting the turned vector is turning the reflected vector with the mirrored rotation.
    const Vec3 mirror(-1, 1, 1);
    // Two vectors that are not parallel are enough to pin down a rotation; the third lies off the
    // axes, so a wrong sign in one component cannot go unnoticed.
    for (size_t t = 0; t < 2; ++t)
        for (Vec3 v : {Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(0.3f, 0.2f, 0.9f)}) {
            Vec3 a = (left->sample(t, 0) * v) * mirror;
            Vec3 b = right->sample(t, 0) * (v * mirror);
            EXPECT_NEAR(glm::length(a - b), 0, 1e-5f) << "track " << t;
        }
    EXPECT_EQ(right->samplePosition(1, 0), Vec3(0.4f, 1, 0.1f));
    Vec3 p;
    float yaw;
    // The root's travel and turn come back through the two output arguments. Under the reflection
    // the sideways travel and the yaw change sign, while height and forward travel do not.
    right->sampleRoot(1, p, yaw);
    EXPECT_EQ(p, Vec3(1, 0, 0.5f));
    EXPECT_EQ(yaw, -20);

    for (auto [name, message] :
         {std::pair("MirrorSelf", "a clip cannot mirror itself"),
          std::pair("MirrorExtra", "a mirrored clip is {\"mirror\": \"<clip name>\"} and nothing else")}) {
        EXPECT_FALSE(take(loadClip(engine_->assets(), name), error)) << name;
        EXPECT_EQ(error, std::string("assets/animation/clips/") + name + ".json: /mirror: " + message);
    }
}

// Lift has the hips at (-0.5, 1.25, 0) after 4 frames. At weight 0.5 the result is midway between
// that and the rest position (0, 1, 0), which is (-0.25, 1.125, 0). The row with weight 0 comes
// last, when the hips are already displaced, so it shows that they are brought back to rest.
TEST_F(AnimationVariantsTest, PositionKeysMoveTheBoneAndBlendWithItsRestPosition) {
    use(R"({"parameters": {"w": "float"}, "layers": [{"states": [{"name": "lift", "blend": {"parameters": ["w"],
        "motions": [{"clip": "Idle", "at": [0]}, {"clip": "Lift", "at": [1]}]}}]}]})");
    struct Case {
        float weight;
        int frames;
        Vec3 position;
    };
    // Idle does not move the hips: its share keeps them at rest (0, 1, 0).
    for (Case c : {Case{1, 4, Vec3(-0.5f, 1.25f, 0)}, Case{0.5f, 4, Vec3(-0.25f, 1.125f, 0)},
                   Case{0, 4, Vec3(0, 1, 0)}}) {
        // Restarting the state puts each row's 4 frames at the same clip time, 0.5 s; without it
        // the rows would sample later and later poses.
        animator_->play("lift", 0, 0);
        animator_->setFloat("w", c.weight);
        step(c.frames);
        EXPECT_NEAR(glm::length(hips().localPosition() - c.position), 0, 1e-5f) << c.weight;
    }
    std::string error;
    // Positions are interpolated from key to key, so a track in which one key lacks a position
    // would have a span with no end point.
    EXPECT_FALSE(take(loadClipText(R"({"length": 1, "tracks": [{"bone": "Hips", "keys": [
        {"time": 0, "euler": [0, 0, 0], "position": [0, 1, 0]}, {"time": 1, "euler": [0, 0, 0]}]}]})",
                                   "c", "c.json"),
                      error));
    EXPECT_EQ(error, "c.json: /tracks/0/keys/1: either every key of a track has a \"position\" or none");
}

TEST_F(AnimationVariantsTest, AHeldStateStaysAtItsTimeWhateverTheClock) {
    use(R"({"layers": [{"states": [{"name": "a", "clip": "Swing"}, {"name": "pose", "clip": "Lift", "hold": 0.5}]}]})");
    // The requested time 0.9 gives way to the state's hold of 0.5, already before the first
    // update. Five more frames then leave it there, while the state's length is still that of its
    // clip.
    animator_->play("pose", 0, 0.9f);
    EXPECT_FLOAT_EQ(animator_->currentNormalizedTime(), 0.5f);
    step(5);
    EXPECT_FLOAT_EQ(animator_->currentNormalizedTime(), 0.5f);
    EXPECT_NEAR(hips().localPosition().x, -0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(animator_->currentStateLength(), 1);
    std::string error;
    EXPECT_FALSE(
        take(loadControllerText(engine_->assets(),
                                R"({"layers": [{"states": [{"name": "a", "clip": "Idle", "hold": 2}]}]})",
                                "k", "k.json"),
             error));
    EXPECT_EQ(error, "k.json: /layers/0/states/0/hold: a held time is normalised: 0..1");
}

// A held pose gives the same result frame after frame, so the animator need not write it again.
// The test checks both sides of that: no write while the bone still has the pose, and a write as
// soon as the bone or the blend has changed.
TEST_F(AnimationVariantsTest, AHeldPoseIsNoMoveButComesBackAfterAnyChangeAndFollowsItsBlend) {
    use(R"({"parameters": {"w": "float"}, "layers": [{"states": [{"name": "pose", "hold": 0.5, "blend": {
        "parameters": ["w"], "motions": [{"clip": "Idle", "at": [0]}, {"clip": "Lift", "at": [1]}]}}]}]})");
    animator_->setFloat("w", 1);
    step(2);
    const Vec3 held = hips().localPosition();
    const Quat turn = hips().localRotation();
    ASSERT_NEAR(held.x, -0.5f, 1e-5f);
    // The version is read after the pose has settled. If it is unchanged 3 frames later, the hips
    // were not written, which comparing positions could not show.
    const uint64_t still = hips().version();
    step(3);
    EXPECT_EQ(hips().version(), still) << "the same pose again moved the hips";
    struct Case {
        const char* what;
        Vec3 moveBy;
        Vec3 turnBy; ///< degrees
    };
    // Position and rotation are disturbed separately and then together, so a check that looks at
    // just one of them would fail a row. The comparisons are exact because the same pose is put
    // back, not a new approximation of it.
    for (Case c : {Case{"moved", Vec3(0, 2, 0), Vec3(0)}, Case{"turned", Vec3(0), Vec3(0, 40, 0)},
                   Case{"both", Vec3(1, 0, 0), Vec3(30, 0, 0)}}) {
        hips().setLocalPosition(hips().localPosition() + c.moveBy);
        hips().rotate(c.turnBy);
        step(1);
        EXPECT_EQ(hips().localPosition(), held) << c.what;
        EXPECT_EQ(hips().localRotation(), turn) << c.what;
    }
    // The time stands still but the weights do not: at 0.5 the hips are midway between rest at x =
    // 0 and the held x = -0.5.
    animator_->setFloat("w", 0.5f);
    step(1);
    EXPECT_NEAR(hips().localPosition().x, -0.25f, 1e-5f) << "a held blend follows its parameters";
}

// When the tracks of a clip share their key times, one search can serve them all, and
// sharedKeyTimes records that. A clip wrongly marked as shared would sample a track between
// another track's keys. Staggered exposes this, as its two bones are at different fractions at the
// same moment: 20 is a quarter of 80 degrees and 40 is half.
TEST_F(AnimationVariantsTest, TracksKeyedAtDifferentTimesEachFindTheirOwnKeys) {
    std::string error;
    struct Case {
        const char* clip;
        bool shared;
    };
    for (Case c : {Case{"Staggered", false}, Case{"Idle", true}, Case{"Swing", true}}) {
        ClipRef clip = take(loadClip(engine_->assets(), c.clip), error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->sharedKeyTimes, c.shared) << c.clip;
    }
    use(R"({"layers": [{"states": [{"name": "s", "clip": "Staggered"}]}]})");
    step(2); // 0.25 s: a quarter of the hips' turn, half of the spine's bend
    Transform& spine = keeper_->find("Hips/Spine")->transform();
    EXPECT_NEAR(hips().localEulerAngles().y, 20, 0.01f);
    EXPECT_NEAR(spine.localEulerAngles().x, 40, 0.01f);
}

// A variant takes the states of its base and changes their speeds, so the state is still called
// "idle" while the controller has its own name. At speed 2 a pass of the 1 s clip takes 0.5 s.
TEST_F(AnimationVariantsTest, AVariantIsItsBaseWithStatesSpedUp) {
    std::string error;
    ControllerRef quick = take(loadController(engine_->assets(), "Quick"), error);
    ASSERT_TRUE(quick) << error;
    EXPECT_EQ(quick->name, "Quick");
    ASSERT_TRUE(animator_->setController(quick, &error)) << error;
    EXPECT_EQ(animator_->currentStateName(), "idle");
    EXPECT_FLOAT_EQ(animator_->currentStateLength(), 0.5f) << "a one-second clip at double speed";
    // The base is loaded after the variant on purpose: had the variant changed shared data instead
    // of its own copy, the speed here would be 2.
    ControllerRef basic = take(loadController(engine_->assets(), "Basic"), error);
    EXPECT_FLOAT_EQ(basic->layers[0].states[0].speed, 1) << "the base is left as it was";

    struct Case {
        const char* text;
        const char* error;
    };
    // The text is loaded under the name "k", which is what makes extending "k" a reference to
    // itself. The last row is matched as a prefix, since the reason why the base could not be
    // loaded follows.
    for (Case c :
         {Case{R"({"extends": "Basic", "speeds": {"run": 2}})", "k.json: /speeds/run: no state 'run' in 'k'"},
          Case{R"({"extends": "k"})", "k.json: /extends: a controller cannot extend itself"},
          Case{R"({"extends": "Basic", "layers": []})", "k.json: /layers: unknown key"},
          Case{R"({"extends": "Nope"})", "k.json: /extends: assets/animation/controllers/Nope.json: "}}) {
        EXPECT_FALSE(take(loadControllerText(engine_->assets(), c.text, "k", "k.json"), error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

} // namespace
} // namespace topbin
