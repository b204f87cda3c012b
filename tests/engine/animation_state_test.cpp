// Clips, blend trees, state timing, transitions, triggers, events and the loaders' refusals,
// on the five-bone rig of tests/fixtures/animation.

#include "engine/Engine.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/Blend.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/SceneLoader.h"

#include "AnimationRigFixture.h"

#include "../support/Take.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>

namespace topbin {
namespace {

constexpr float kDt = 0.125f; // exact in binary, so normalised times add up exactly

// Counts calls that reach it by method name. describe() publishes onAnimEnd_Idle under that
// string, and the name has to stay in step with the method the clip's event asks for, because no
// C++ call ties the two together.
struct EndListener : Component {
    int ended = 0;
    void onAnimEnd_Idle() { ++ended; }
    static void describe(Fields& f) { f.method("onAnimEnd_Idle", &EndListener::onAnimEnd_Idle); }
};

class AnimationStateTest : public test::AnimationRigFixture {
protected:
    // The component type is registered before the base set-up runs, so the name is already known
    // to whatever that set-up loads.
    void SetUp() override {
        ComponentRegistry::instance().add<EndListener>("EndListener");
        AnimationRigFixture::SetUp();
    }

    // Swaps in a controller written here; its clips come from the fixture folder.
    void use(const std::string& text) {
        // take() hands back the loaded controller, or leaves the reason in error. The ASSERT
        // macros return from this helper alone, which is why it must stay void. After a failed
        // load the calling test still carries on with the controller it had.
        std::string error;
        ControllerRef c = take(loadControllerText(engine_->assets(), text, "t", "t.json"), error);
        ASSERT_TRUE(c) << error;
        ASSERT_TRUE(animator_->setController(c, &error)) << error;
    }
    // Drives the animation system directly with a fixed step instead of running whole engine
    // frames, so the tests count time in frames: 8 steps are exactly one second and 2 steps are
    // 0.25 s.
    void step(int frames) {
        for (int i = 0; i < frames; ++i)
            engine_->animation().update(kDt);
    }
    // The size of the spine's turn in degrees, without its axis or direction. That is enough here,
    // since the tests compare it with known turns of 0, 45 and 90 degrees.
    float spineAngle() const {
        return glm::degrees(glm::angle(keeper_->find("Hips/Spine")->transform().localRotation()));
    }
};

// Compares the two sampling routes of a clip with slerpBetweenKeys, which serves as the reference.
// A tolerance would hide a prepared span that takes a slightly different arithmetic path, so the
// results are compared as bytes.
TEST(AnimationClipTest, ASampleBetweenKeysIsTheSlerpOfItsKeysBitForBit) {
    // Seeded pairs of keys: far apart, in opposite hemispheres (the arc goes the short way) and a
    // few degrees apart (the chord). A prepared clip and one whose spans were never worked out
    // must both give what slerping the two keys gives, to the last bit.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1, 1), fraction(0, 1);
    // Four independent components give a quaternion of arbitrary length, so it is normalised
    // before it can stand for a rotation.
    auto randomQuat = [&] {
        return glm::normalize(Quat(unit(random), unit(random), unit(random), unit(random)));
    };
    struct Case {
        const char* what;
        float turnDegrees; ///< from the first key to the second; 0: a random second key
        bool negate;       ///< the second key on the other side of the sphere
    };
    const Case cases[] = {{"far apart", 0, false},
                          {"opposite hemispheres", 0, true},
                          {"near: the chord", 2, false},
                          {"near, negated", 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int n = 0; n < 50; ++n) {
            const Quat a = randomQuat();
            // The near cases turn the first key by 2 degrees, which puts the dot product of the
            // pair at cos(1 degree), about 0.99985. The axis has a fixed z of 1, so it cannot have
            // zero length when it is normalised.
            Quat b = c.turnDegrees > 0
                         ? glm::normalize(a * angleAxis(c.turnDegrees,
                                                        glm::normalize(Vec3(unit(random), unit(random), 1))))
                         : randomQuat();
            // Puts the pair in the hemisphere the case asks for. With negate set and a positive
            // dot product, b is flipped to make it negative; with negate clear and a dot product
            // of zero or less, b is flipped the other way. The rotation stays the same, because q
            // and -q turn a vector alike.
            if (c.negate == (glm::dot(a, b) > 0)) b = -b;
            AnimationClip clip;
            clip.length = 1;
            // The keys sit at 0 and 1 in a clip of length 1, so t is at once the clip time and the
            // fraction between the two keys. That lets the same t go to sample() and to the
            // reference slerp.
            clip.tracks.push_back({"Hips", {{0, a, Vec3(0)}, {1, b, Vec3(0)}}, false, {}});
            // The copy is made before prepareSpans(), so the first clip keeps its spans unprepared
            // and both routes start from identical keys.
            AnimationClip prepared = clip;
            prepared.prepareSpans();
            const float t = fraction(random);
            const Quat want = slerpBetweenKeys(a, b, t);
            for (const AnimationClip* k : {&clip, &prepared}) {
                const Quat got = k->sample(0, t);
                // memcmp is stricter than comparing floats: it tells 0 from -0, and it tells q
                // from -q, although the latter pair is the same rotation.
                EXPECT_EQ(std::memcmp(&got, &want, sizeof(Quat)), 0)
                    << (k == &prepared ? "prepared" : "unprepared") << " t=" << t;
            }
        }
    }
}

// A single parameter is interpolated linearly between the motions on either side of it and clamped
// at the ends. At 0.25, between the motions at 0 and 1, the weights are 0.75 and 0.25; at -2 the
// first motion takes everything.
TEST(AnimationBlendTest, OneParameterWeighsTheTwoNeighbours) {
    AnimatorState s;
    // Having one parameter name selects the one-dimensional rule. The motions carry null clips, as
    // the weights depend on their positions and not on what they play.
    s.blendParameters = {"direction"};
    for (float at : {-1.0f, 0.0f, 1.0f})
        s.motions.push_back({nullptr, Vec3(at, 0, 0)});
    struct Case {
        float p;
        float w[3];
    };
    const Case cases[] = {
        {-2, {1, 0, 0}},
        {-1, {1, 0, 0}},
        {-0.5f, {0.5f, 0.5f, 0}},
        {0, {0, 1, 0}},
        {0.25f, {0, 0.75f, 0.25f}},
        {1, {0, 0, 1}},
        {3, {0, 0, 1}},
    };
    // The vector is shared by the cases, so blendWeights has to replace what the previous call
    // left in it. A stale weight would show up in the next row.
    std::vector<float> w;
    for (const Case& c : cases) {
        blendWeights(s, Vec3(c.p, 0, 0), w);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(w[size_t(i)], c.w[i], 1e-6f) << "at " << c.p << ", motion " << i;
    }
}

// With two parameters the motions need not lie on a line, so nearness decides the weights. At the
// origin the three distances are equal and so are the shares. At (1, 0) the second motion is at
// distance zero, where 1/d² has no finite value, and the expected result is that motion alone.
TEST(AnimationBlendTest, TwoParametersUseNormalisedInverseSquaredDistance) {
    AnimatorState s;
    s.blendParameters = {"direction", "height"};
    for (Vec3 at : {Vec3(-1, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0)})
        s.motions.push_back({nullptr, at});
    struct Case {
        Vec3 p;
        float w[3];
    };
    // (0.5, 0): squared distances 2.25, 0.25, 1.25 -> 1/d² = 0.4444, 4, 0.8, sum 5.2444.
    const Case cases[] = {
        {Vec3(0, 0, 0), {1 / 3.0f, 1 / 3.0f, 1 / 3.0f}},
        {Vec3(0.5f, 0, 0), {0.084746f, 0.762712f, 0.152542f}},
        {Vec3(1, 0, 0), {0, 1, 0}},
    };
    std::vector<float> w;
    for (const Case& c : cases) {
        blendWeights(s, c.p, w);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(w[size_t(i)], c.w[i], 1e-5f) << "at " << c.p.x << ", motion " << i;
    }
}

// Checks how three factors combine: the state's speed, the animator's speed and the parameter
// named by speedParameter. For example, 12 frames are 1.5 s, which at state speed 1.5 is 2.25 s of
// clip; over a 2 s loop that is 1.125, which wraps to 0.125. Idle run for 2.5 s stays at 1.0.
TEST_F(AnimationStateTest, NormalisedTimeMovesByDtTimesSpeedThenWrapsOrStops) {
    struct Case {
        const char* clip;
        float stateSpeed, animatorSpeed, rate;
        int frames;
        float normalized;
    };
    const Case cases[] = {
        {"Loop2", 1, 1, 1, 8, 0.5f},       // 1 s of a 2 s loop
        {"Loop2", 1.5f, 1, 1, 12, 0.125f}, // 2.25 s of clip time: a lap and a bit
        {"Loop2", 1, 0.5f, 1, 16, 0.5f},   // the animator's speed scales every state
        {"Idle", 2, 1, 1, 3, 0.75f},       {"Idle", 1, 1, 2, 2, 0.5f}, // the speed parameter multiplies
        {"Idle", 1, 1, 1, 20, 1.0f}, // a clip that does not loop stops at its end
    };
    for (const Case& c : cases) {
        // The controller is built anew for each row, because speed and the parameter's default are
        // part of its text. The expected times therefore count from the start of the state.
        use(R"({"parameters": {"rate": {"type": "float", "default": )" + std::to_string(c.rate) +
            R"(}}, "layers": [{"states": [{"name": "s", "clip": ")" + c.clip + R"(", "speed": )" +
            std::to_string(c.stateSpeed) + R"(, "speedParameter": "rate"}]}]})");
        // This speed belongs to the animator and not to the controller, so it is set again for
        // each row instead of being left from the one before.
        animator_->speed = c.animatorSpeed;
        step(c.frames);
        EXPECT_FLOAT_EQ(animator_->currentNormalizedTime(), c.normalized)
            << c.clip << " speed " << c.stateSpeed;
        // The state's own speed shortens a pass; the animator's speed and the parameter do not.
        EXPECT_FLOAT_EQ(animator_->currentStateLength(),
                        (std::string(c.clip) == "Loop2" ? 2.0f : 1.0f) / c.stateSpeed);
    }
}

TEST_F(AnimationStateTest, ExitTimeFiresOnItsFrameAndCrossFadesOverTheDuration) {
    for (float speed : {1.0f, 2.0f}) {
        use(R"({"layers": [{"states": [{"name": "a", "clip": "Idle", "speed": )" + std::to_string(speed) +
            R"(}, {"name": "b", "clip": "Bend"}],
                "transitions": [{"from": "a", "to": "b", "exitTime": 0.75, "duration": 0.25}]}]})");
        int fireFrame = speed == 1 ? 6 : 3; // 0.75 of a 1 s clip
        // Stops one frame short of the exit time, so the next step pins the firing to one exact
        // frame.
        step(fireFrame - 1);
        EXPECT_FALSE(animator_->isInTransition()) << "speed " << speed;
        step(1);
        EXPECT_TRUE(animator_->isInTransition()) << "speed " << speed;
        EXPECT_EQ(animator_->nextStateName(), "b");
        EXPECT_NEAR(spineAngle(), 0, 1e-3f) << "the fade starts from the old pose";
        step(1);
        EXPECT_TRUE(animator_->isInTransition());
        // During a fade the old state remains the current one and the target is reported as the
        // next; the names change over when the fade completes.
        EXPECT_EQ(animator_->currentStateName(), "a");
        EXPECT_NEAR(spineAngle(), 45, 1e-3f) << "half way through a 0.25 s fade";
        step(1);
        EXPECT_FALSE(animator_->isInTransition());
        EXPECT_EQ(animator_->currentStateName(), "b");
        EXPECT_NEAR(spineAngle(), 90, 1e-3f);
    }
}

// Walks one controller through blocked, fired and timed transitions. The conditions of a
// transition must hold together, and an exit time given beside them is one more requirement. None
// of these transitions has a duration, so the state name changes in the very frame that fires.
TEST_F(AnimationStateTest, ConditionsGateTransitionsAndATriggerIsUsedOnce) {
    use(R"({"parameters": {"save": "trigger", "direction": "float", "move": "bool"},
            "layers": [{"states": [{"name": "idle", "clip": "Loop2"}, {"name": "save", "clip": "Bend"},
                                   {"name": "move", "clip": "Loop2"}],
              "transitions": [
                {"from": "any", "to": "save", "conditions": [{"parameter": "save", "mode": "if"},
                                                             {"parameter": "direction", "mode": "greater", "value": 0.5}]},
                {"from": "save", "to": "idle", "conditions": [{"parameter": "move", "mode": "ifNot"}], "exitTime": 0.5},
                {"from": "idle", "to": "move", "conditions": [{"parameter": "move", "mode": "if"}]}]}]})");
    animator_->setTrigger("save");
    step(2);
    EXPECT_EQ(animator_->currentStateName(), "idle") << "direction 0 is not greater than 0.5";
    EXPECT_TRUE(animator_->getBool("save")) << "a trigger waits while its transition cannot run";
    // The trigger set before the two idle frames is still waiting, so raising direction is enough
    // to release the transition without setting it again.
    animator_->setFloat("direction", 0.75f);
    step(1);
    EXPECT_EQ(animator_->currentStateName(), "save");
    EXPECT_FALSE(animator_->getBool("save")) << "the transition used the trigger up";
    // Three frames bring the 1 s clip to 0.375, short of the exit time. The following frame
    // reaches 0.5, and move is still false, so the way back to idle opens.
    step(3);
    EXPECT_EQ(animator_->currentStateName(), "save") << "exit time 0.5 of a 1 s clip is 4 frames away";
    step(1);
    EXPECT_EQ(animator_->currentStateName(), "idle");
    // direction is still 0.75 here, so it is the spent trigger that keeps the transition from
    // "any" from entering save again and lets idle go on to move.
    animator_->setBool("move", true);
    step(1);
    EXPECT_EQ(animator_->currentStateName(), "move");
}

// The fade starts after 2 frames (0.25 of a 1 s clip) and would last 8 more, so play() is called
// well inside it. The jump must drop the fade and take the requested time at once, before another
// update.
TEST_F(AnimationStateTest, PlayJumpsToAStateAndTimeEndingAnyFade) {
    use(R"({"layers": [{"states": [{"name": "a", "clip": "Idle"}, {"name": "b", "clip": "Loop2"}],
            "transitions": [{"from": "a", "to": "b", "exitTime": 0.25, "duration": 1}]}]})");
    step(2);
    ASSERT_TRUE(animator_->isInTransition());
    EXPECT_TRUE(animator_->play("b", 0, 0.5f));
    EXPECT_FALSE(animator_->isInTransition());
    EXPECT_EQ(animator_->currentStateName(), "b");
    EXPECT_FLOAT_EQ(animator_->currentNormalizedTime(), 0.5f);
    EXPECT_FLOAT_EQ(animator_->currentStateLength(), 2.0f);
    // Two frames are 0.25 s, an eighth of the 2 s clip, so the time goes on from the requested 0.5
    // to 0.625.
    step(2);
    EXPECT_FLOAT_EQ(animator_->currentNormalizedTime(), 0.625f);
    // A refused play() reports false and leaves the current state alone, as the last check of the
    // test confirms. Layers are counted from 0, so layer 1 does not exist in a controller with one
    // layer.
    EXPECT_FALSE(animator_->play("jump", 0, 0)) << "no such state";
    EXPECT_FALSE(animator_->play("a", 1, 0)) << "no such layer";
    EXPECT_EQ(animator_->currentStateName(), "b");
}

TEST_F(AnimationStateTest, AnEventAtTheEndOfAClipThatStopsCallsItsMethodOnce) {
    // The rig's own controller, loaded by name from the scene: one "idle" state.
    EXPECT_EQ(animator_->currentStateName(), "idle");
    auto& listener = keeper_->addComponent<EndListener>();
    // Seven frames reach 0.875. The step is exact in binary, so the eighth lands on 1.0 itself,
    // where the event sits, and not just below it.
    step(7);
    EXPECT_EQ(listener.ended, 0);
    step(1);
    EXPECT_EQ(listener.ended, 1) << "normalised 1.0 is reached on the 8th frame";
    step(8);
    EXPECT_EQ(listener.ended, 1) << "a stopped clip does not fire again";
    // Going back to time 0 makes the clip pass its end a second time, which is what lets the event
    // fire again.
    animator_->play("idle", 0, 0);
    step(8);
    EXPECT_EQ(listener.ended, 2) << "playing it again does";
}

// Feeds the two loaders texts that break one rule apiece and checks where the error points. After
// the file name comes the path of the offending key from the root, with indices from 0, so
// /tracks/0/keys/1 is the second key of the first track. A syntax error has no such path and gives
// line and column: the truncated text is 13 characters long, so it fails at column 14.
TEST_F(AnimationStateTest, BadFilesAreRefusedWithOneLineNamingThePlace) {
    struct Case {
        bool clip;
        const char* text;
        const char* error; ///< the line starts with this
    };
    const Case cases[] = {
        {true, R"({"length": 1,)", "c.json: line 1, column 14: "},
        {true, R"({"length": 1, "lenght": 2})", "c.json: /lenght: unknown key"},
        {true, R"({"length": "1"})", "c.json: /length: expected a number"},
        {true, R"({"loop": true})", "c.json: /length: missing"},
        {true, R"({"length": 1, "tracks": [{"bone": "Hips", "keys": [{"time": 0.5, "euler": [0, 0, 0]},
                   {"time": 0.2, "euler": [0, 0, 0]}]}]})",
         "c.json: /tracks/0/keys/1/time: key times must not decrease"},
        {true,
         R"({"length": 1, "tracks": [{"bone": "Hips", "keys": [{"time": 0, "euler": [0, 0, 0], "quat": [0, 0, 0, 1]}]}]})",
         "c.json: /tracks/0/keys/0: a key needs exactly one of \"euler\" or \"quat\""},
        {true, R"({"length": 1, "tracks": [{"bone": "Hips", "keys": [{"time": 0, "quat": [0, 0, 0, 0]}]}]})",
         "c.json: /tracks/0/keys/0/quat: a quaternion cannot be zero"},
        {true, R"({"length": 1, "events": [{"time": 1.5, "method": "f"}]})",
         "c.json: /events/0/time: an event's time is normalised: 0..1"},
        {false, R"({"layers": [{"states": [{"name": "a", "clip": "Idle"}],
                   "transitions": [{"from": "a", "to": "jump", "exitTime": 1}]}]})",
         "k.json: /layers/0/transitions/0/to: no state 'jump' in this layer"},
        {false, R"({"parameters": {"save": "trigger"}, "layers": [{"states": [{"name": "a", "clip": "Idle"}],
                   "transitions": [{"from": "any", "to": "a", "conditions": [{"parameter": "sav", "mode": "if"}]}]}]})",
         "k.json: /layers/0/transitions/0/conditions/0/parameter: no parameter 'sav' in this controller"},
        {false,
         R"({"parameters": {"direction": "float"}, "layers": [{"states": [{"name": "a", "clip": "Idle"}],
                   "transitions": [{"from": "any", "to": "a", "conditions": [{"parameter": "direction", "mode": "if"}]}]}]})",
         "k.json: /layers/0/transitions/0/conditions/0/mode: 'if' does not apply to the float parameter "
         "'direction'"},
        {false,
         R"({"parameters": {"direction": "float"}, "layers": [{"states": [{"name": "a", "clip": "Idle"}],
                   "transitions": [{"from": "any", "to": "a", "conditions": [{"parameter": "direction", "mode": "greater"}]}]}]})",
         "k.json: /layers/0/transitions/0/conditions/0/value: missing"},
        {false,
         R"({"layers": [{"states": [{"name": "a", "clip": "Idle"}], "transitions": [{"from": "a", "to": "a"}]}]})",
         "k.json: /layers/0/transitions/0: a transition needs conditions or an exit time"},
        {false, R"({"layers": [{"states": [{"name": "a", "clip": "Nope"}]}]})",
         "k.json: /layers/0/states/0/clip: clip 'Nope': assets/animation/clips/Nope.json: "},
        {false,
         R"({"parameters": {"d": "float"}, "layers": [{"states": [{"name": "a", "blend": {"parameters": ["d"],
                   "motions": [{"clip": "Idle", "at": [1]}, {"clip": "Bend", "at": [0]}]}}]}]})",
         "k.json: /layers/0/states/0/blend/motions/1/at: thresholds must rise from motion to motion"},
        {false, R"({"layers": [{"states": [{"name": "a", "clip": "Idle", "sped": 2}]}]})",
         "k.json: /layers/0/states/0/sped: unknown key"},
    };
    for (const Case& c : cases) {
        std::string error;
        // The last argument is the file name that the messages begin with; the flag picks the
        // loader, and both report through the same error string.
        bool loaded =
            c.clip ? take(loadClipText(c.text, "c", "c.json"), error) != nullptr
                   : take(loadControllerText(engine_->assets(), c.text, "k", "k.json"), error) != nullptr;
        EXPECT_FALSE(loaded) << c.text;
        // rfind with position 0 tests for a prefix. The rest is left open because some messages go
        // on with text from the JSON parser or from loading another file.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }

    // A bone the skeleton lacks refuses the controller and keeps the one in use.
    std::string error;
    // Loading succeeds, since the loader is given the assets but no skeleton. The bones are looked
    // up when the controller is set on an animator, so the refusal comes from setController, and
    // it names the clip's file instead of k.json.
    ControllerRef stray = take(
        loadControllerText(engine_->assets(), R"({"layers": [{"states": [{"name": "s", "clip": "Stray"}]}]})",
                           "k", "k.json"),
        error);
    ASSERT_TRUE(stray) << error;
    EXPECT_FALSE(animator_->setController(stray, &error));
    EXPECT_EQ(error, "assets/animation/clips/Stray.json: /tracks/0/bone: no bone 'Hips/Tail' below 'Keeper'");
    EXPECT_EQ(animator_->currentStateName(), "idle");
}

} // namespace
} // namespace topbin
