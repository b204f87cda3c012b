// The animator's parameter store, its scene declaration, and the animation pass's hooks.

#include "engine/Engine.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/animation/Blend.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace topbin {
namespace {

// Checks animator parameters declared in scene text, the order in which a frame calls component
// hooks, and two quaternion blends measured against glm::slerp. The scene tests pass JSON to
// load(), which adopts the built objects into the fixture's engine, and then look the Animator up
// by object name. The hook test runs engine.frame() and compares the strings that the HookRecorder
// components appended to gHooks. They all share that one vector, so it has to be cleared before a
// frame whose order is compared. The blend tests need no engine.
std::vector<std::string> gHooks;

// The label comes from the scene text through describe(), which lets entries of several recorders
// be told apart in the shared vector: label "k" yields "k.update", "k.move" and so on.
struct HookRecorder : Component {
    std::string label = "a";
    void update() override { gHooks.push_back(label + ".update"); }
    void onAnimatorMove() override { gHooks.push_back(label + ".move"); }
    // The layer index becomes part of the entry, so a call for layer 0 reads "k.ik0" and a call
    // for a further layer would show up as an extra string.
    void onAnimatorIK(int layer) override { gHooks.push_back(label + ".ik" + std::to_string(layer)); }
    void lateUpdate() override { gHooks.push_back(label + ".late"); }
    static void describe(Fields& f) { f.field("label", &HookRecorder::label); }
};

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registration has to precede load(), because the scene text refers to the component by
        // this string.
        ComponentRegistry::instance().add<HookRecorder>("HookRecorder");
        gHooks.clear();
        Log::setEcho(false);
    }
    void TearDown() override { Log::setEcho(true); }

    // Builds and adopts objects from scene text; empty on success, else the load's error.
    std::string load(const std::string& objects) {
        LoadResult r = loadSceneText(engine.assets(), R"({"objects": )" + objects + "}", "test.json");
        // Returns before adopt(), so a failed load leaves the engine without new objects and one
        // test can try several bad scenes in a row.
        if (!r.ok()) return r.error();
        engine.adopt(r->roots);
        return {};
    }
    // Dereferences both lookups directly: the named object must exist and carry an Animator.
    Animator& animatorOf(const char* name) { return *engine.find(name)->getComponent<Animator>(); }

    Engine engine;
};

TEST_F(AnimatorTest, DeclaredParametersKeepTheirTypes) {
    ASSERT_EQ(load(R"([{"name": "Keeper", "components": [{"type": "Animator", "speed": 0.5,
        "parameters": {"direction": "float", "level": "int", "move": "bool", "save": "trigger"}}]}])"),
              "");
    Animator& a = animatorOf("Keeper");
    // 0.5 and the -0.75 used below are exact in binary, so plain equality is enough for these
    // floats.
    EXPECT_EQ(a.speed, 0.5f);
    // A declared float that nobody has set reads as zero.
    EXPECT_EQ(a.getFloat("direction"), 0.0f);
    a.setFloat("direction", -0.75f);
    a.setInteger("level", 12);
    a.setBool("move", true);
    a.setTrigger("save");
    EXPECT_EQ(a.getFloat("direction"), -0.75f);
    EXPECT_EQ(a.getInteger("level"), 12);
    EXPECT_TRUE(a.getBool("move"));
    EXPECT_TRUE(a.getBool("save")); // a trigger reads as a bool until something consumes it
    a.resetTrigger("save");
    EXPECT_FALSE(a.getBool("save"));
}

TEST_F(AnimatorTest, UndeclaredOrMistypedParameterWarnsOnceAndChangesNothing) {
    ASSERT_EQ(
        load(
            R"([{"name": "Kicker", "components": [{"type": "Animator", "parameters": {"shoot": "bool"}}]}])"),
        "");
    Animator& a = animatorOf("Kicker");
    Log::beginCapture();
    a.setBool("shot", true);
    a.setBool("shot", true);
    // Reading the unknown name gives false and, as the captured lines show, adds no second
    // warning.
    EXPECT_FALSE(a.getBool("shot"));
    a.setFloat("shoot", 1.0f); // declared, but as a bool
    a.setFloat("shoot", 2.0f);
    EXPECT_FALSE(a.getBool("shoot"));
    EXPECT_EQ(a.getInteger("shoot"), 0);
    auto lines = Log::endCapture();
    // Comparing the whole vector pins the count as well as the text: four faulty set calls and the
    // reads between them leave two lines, one per parameter name.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Parameter 'shot' does not exist. (Animator of 'Kicker', setBool)",
                         "Parameter 'shoot' is a bool, not a float. (Animator of 'Kicker', setFloat)",
                     }));
}

TEST_F(AnimatorTest, MalformedDeclarationsStopTheLoad) {
    struct Case {
        const char* parameters;
        const char* error;
    };
    const Case cases[] = {
        {R"({"shoot": "double"})", "/parameters/shoot: expected \"float\", \"int\", \"bool\" or \"trigger\""},
        {R"({"shoot": true})", "/parameters/shoot: expected \"float\", \"int\", \"bool\" or \"trigger\""},
        {R"(["shoot"])", "/parameters: expected an object of parameter names and types"},
    };
    for (const Case& c : cases) {
        std::string error =
            load(std::string(R"([{"name": "K", "components": [{"type": "Animator", "parameters": )") +
                 c.parameters + "}]}]");
        // The JSON path in front of "/parameters" is left open, so a substring search is used
        // here.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // With a start position of 0, rfind can match at index 0 alone, which makes this a
        // starts-with test for the file name given to loadSceneText.
        EXPECT_EQ(error.rfind("test.json: ", 0), 0u) << error;
    }
}

TEST_F(AnimatorTest, PassCallsRootMotionThenIKOnTheAnimatorsObjectOnly) {
    ASSERT_EQ(
        load(
            R"([{"name": "Keeper", "components": [{"type": "Animator"}, {"type": "HookRecorder", "label": "k"}]},
                      {"name": "Ball", "components": [{"type": "HookRecorder", "label": "b"}]}])"),
        "");
    // No frame has run yet, so adopting the scene is what put the animator into the pass.
    EXPECT_EQ(engine.animation().count(), 1u);
    engine.frame(1.0 / 60.0);
    // Updates of both objects come first, then the animation pass, then the late updates. Ball has
    // no Animator, hence no "b.move" or "b.ik0".
    EXPECT_EQ(gHooks,
              (std::vector<std::string>{"k.update", "b.update", "k.move", "k.ik0", "k.late", "b.late"}));

    // A disabled animator leaves the pass; enabled again, it rejoins.
    Animator& a = animatorOf("Keeper");
    a.setEnabled(false);
    EXPECT_EQ(engine.animation().count(), 0u);
    gHooks.clear();
    engine.frame(1.0 / 60.0);
    EXPECT_EQ(gHooks, (std::vector<std::string>{"k.update", "b.update", "k.late", "b.late"}));
    a.setEnabled(true);
    gHooks.clear();
    engine.frame(1.0 / 60.0);
    EXPECT_EQ(gHooks,
              (std::vector<std::string>{"k.update", "b.update", "k.move", "k.ik0", "k.late", "b.late"}));
    // The Animator stays enabled here, so the missing "k" entries come from the recorder being
    // disabled and not from Keeper having left the pass.
    engine.find("Keeper")->getComponent<HookRecorder>()->setEnabled(
        false); // disabled behaviours get no hooks
    gHooks.clear();
    engine.frame(1.0 / 60.0);
    EXPECT_EQ(gHooks, (std::vector<std::string>{"b.update", "b.late"}));

    engine.destroy(*engine.find("Keeper"));
    // The count is read after one more frame, so the test does not demand that destroy() takes
    // effect at once.
    engine.frame(1.0 / 60.0);
    EXPECT_EQ(engine.animation().count(), 0u);
}

TEST(BlendRotationTest, EndsMatchTheShorterArcOfASlerp) {
    const Quat rest = angleAxis(10, Vec3(0, 1, 0));
    // Multiplying by Quat(-1, 0, 0, 0) flips the sign of all four components but keeps the
    // rotation. The dot product with rest becomes about -0.087, so the blend has to negate one end
    // to take the shorter arc.
    const Quat far = angleAxis(170, Vec3(1, 0, 0)) * Quat(-1, 0, 0, 0); // the other hemisphere
    struct Case {
        Quat a, b;
        float t;
    };
    // The case of rest and -rest holds two signs of one rotation, and at t = 1 the expected result
    // is rest, not -rest. The last two cases put t outside 0 to 1.
    const Case cases[] = {{rest, far, 0},
                          {rest, far, 1},
                          {rest, far, 0.5f},
                          {rest, -rest, 1},
                          {rest, angleAxis(40, Vec3(0, 0, 1)), 1},
                          {rest, far, -0.5f},
                          {rest, far, 1.5f}};
    for (const Case& c : cases) {
        const Quat got = blendRotation(c.a, c.b, c.t);
        // glm::slerp does not limit t and would extrapolate, so the clamp states the expected
        // rule: -0.5 acts as 0 and 1.5 as 1.
        const Quat want = glm::slerp(c.a, c.b, std::clamp(c.t, 0.0f, 1.0f));
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(got[i], want[i], 1e-5f) << "t " << c.t << " component " << i;
    }
}

TEST(BlendRotationTest, KeysAFewDegreesApartFollowTheArc) {
    const Quat from = angleAxis(30, normalize(Vec3(1, 2, 3)));
    const Vec3 axis = normalize(Vec3(-2, 1, 0.5f));
    for (float degrees : {0.5f, 3.0f, 3.6f, 3.7f, 10.0f, 120.0f})
        for (bool otherHemisphere : {false, true})
            for (float t : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) {
                // Turning from by a known angle makes the arc between the two keys exactly that
                // many degrees.
                Quat to = angleAxis(degrees, axis) * from;
                // The negated key is the same rotation, so the result must still follow the short
                // arc.
                if (otherHemisphere) to = -to;
                const Quat got = slerpBetweenKeys(from, to, t);
                const Quat want = glm::slerp(from, to, t);
                for (int i = 0; i < 4; ++i)
                    EXPECT_NEAR(got[i], want[i], 2e-6f) << degrees << " deg, t " << t << ", component " << i;
            }
}

} // namespace
} // namespace topbin
