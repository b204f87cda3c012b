// Value and transform tweens on scaled time, their owners' lifetime, easing and Bezier sampling.

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Bezier.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>
#include <vector>

namespace topbin {
namespace {

// Steps an Engine by hand with fixed frame times and checks what its tweens produce: the values
// handed to callbacks, the positions and scales written to transforms, and the frame on which a
// tween completes. The fixture gives each of its tests a fresh engine and one object to own
// tweens; a test starts tweens, runs frames and compares what was recorded. The easing and Bezier
// tests call the curve functions directly and need no engine. Several tests run past a tween's
// end, so that a late update or a second completion would show.
std::string_view name(Ease e) { return enumNames(static_cast<Ease*>(nullptr))[size_t(e)]; }
// The typed null pointer only selects the Ease name table. Its size drives the loop over every
// curve, and name() indexes it by enumerator value, so names and enumerators must stay in the same
// order, counted from 0.
const size_t kEaseCount = enumNames(static_cast<Ease*>(nullptr)).size();

class TweenTest : public ::testing::Test {
protected:
    Engine engine;
    // Declared after engine because members initialise in order, and this initialiser already
    // calls createObject on it.
    SceneObject& obj = engine.createObject("Marker");

    // Quarter-second frames keep every expected value exact in binary.
    void frames(int n, double dt = 0.25) {
        for (int i = 0; i < n; ++i)
            engine.frame(dt);
    }
};

TEST(EaseTest, CurvesMatchTheirEquationsAndEndExactly) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // The mirrored forms can be checked by hand: InBounce at 0.5 is 1 - 0.765625 = 0.234375, and
    // InOutBounce at 0.75 is (1 + 0.765625) / 2 = 0.8828125. InBack is below zero at its middle,
    // so results may leave 0..1. The last two rows pass t outside 0..1 and expect it to be clamped
    // to the nearer end.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InSine, 0.5f, 1 - std::sqrt(0.5f)},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InOutBounce, 0.75f, 0.8828125f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::InCubic, -1.0f, 0.0f},
        {Ease::OutCubic, 2.0f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(evaluate(c.ease, c.t), c.expected, 1e-5f) << name(c.ease) << " at " << c.t;
    // Every curve starts at exactly 0 and ends at exactly 1 (the exponential equations alone miss by 2^-10).
    for (size_t e = 0; e < kEaseCount; ++e) {
        // Exact comparison on purpose, unlike the tolerance above: a tween's final value must
        // equal its target, not come near it.
        EXPECT_EQ(evaluate(Ease(e), 0.0f), 0.0f) << name(Ease(e));
        EXPECT_EQ(evaluate(Ease(e), 1.0f), 1.0f) << name(Ease(e));
    }
}

TEST_F(TweenTest, ValueTweenFollowsItsEasing) {
    struct Case {
        Ease ease;
        std::vector<float> expected; // at 0.25, 0.5, 0.75, 1 s
    };
    // Each value is 10 times the eased quarter: InCubic at 0.25 gives 0.015625, hence 0.15625. The
    // comparison below is exact, which works because these fractions have exact float forms.
    const Case cases[] = {
        {Ease::Linear, {2.5f, 5.0f, 7.5f, 10.0f}},
        {Ease::InCubic, {0.15625f, 1.25f, 4.21875f, 10.0f}},
        {Ease::OutCubic, {5.78125f, 8.75f, 9.84375f, 10.0f}},
        {Ease::InOutCubic, {0.625f, 5.0f, 9.375f, 10.0f}},
    };
    for (const Case& c : cases) {
        std::vector<float> seen;
        int completed = 0;
        Tween::value(obj, 0, 10, 1)
            .ease(c.ease)
            .onUpdate([&](float v) { seen.push_back(v); })
            .onComplete([&] { ++completed; });
        // Four frames finish the one-second tween; the other two prove that it sends no fifth
        // value and completes once.
        frames(6);
        EXPECT_EQ(seen, c.expected) << name(c.ease);
        EXPECT_EQ(completed, 1);
    }
}

TEST_F(TweenTest, DelayHoldsTheStartAndTheEnd) {
    std::vector<float> seen;
    int completedAtFrame = 0, frame = 0;
    Tween::value(obj, 0, 1, 1).delay(0.5f).onUpdate([&](float v) { seen.push_back(v); }).onComplete([&] {
        completedAtFrame = frame;
    });
    // The callback reads the loop's own counter, so frame must be set before the engine steps.
    // Frame 1 lies inside the delay and reports nothing, frame 2 reaches 0.5 s and reports the
    // start value 0, and frame 6 reaches 1.5 s and completes.
    for (frame = 1; frame <= 8; ++frame)
        frames(1);
    EXPECT_EQ(seen, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(completedAtFrame, 6);
}

TEST_F(TweenTest, CompletionMayChainTheNextTween) {
    // The goal marker's fade: in over 0.5 s, and its completion starts the fade out, which takes
    // its first step in the next frame.
    float alpha = -1;
    int completions = 0;
    auto fadeOut = [&] {
        ++completions;
        Tween::value(obj, 1, 0, 0.5f).ease(Ease::OutCubic).onUpdate([&](float a) { alpha = a; });
    };
    Tween::value(obj, 0.5f, 1, 0.5f)
        .ease(Ease::InCubic)
        .onUpdate([&](float a) { alpha = a; })
        .onComplete(fadeOut);
    std::vector<float> perFrame;
    for (int i = 0; i < 5; ++i) {
        frames(1);
        perFrame.push_back(alpha);
    }
    // Frame 1 is half-way in: 0.5 + 0.5 * 0.125 = 0.5625. Frame 2 reaches 1 and starts the fade
    // out, whose first step waits for frame 3: 1 - 0.875 = 0.125. Had the new tween stepped in the
    // frame that created it, the 1 would be missing.
    EXPECT_EQ(perFrame, (std::vector<float>{0.5625f, 1, 0.125f, 0, 0}));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(engine.tweens().count(), 0u);
}

TEST_F(TweenTest, TimeScaleZeroFreezesAndOneResumes) {
    std::vector<float> seen;
    auto h = Tween::value(obj, 0, 1, 1).onUpdate([&](float v) { seen.push_back(v); });
    frames(2);
    engine.time().setTimeScale(0);
    frames(10);
    // The ten frozen frames add no entries at all, not even repeats of 0.5.
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.5f}));
    EXPECT_TRUE(h.active());
    engine.time().setTimeScale(0.5f);
    frames(1);
    // At half scale a 0.25 s frame advances the tween by 0.125 s, from 0.5 to 0.625.
    EXPECT_EQ(seen.back(), 0.625f);
}

TEST_F(TweenTest, DestroyedOwnerEndsItsTweensSilently) {
    SceneObject& other = engine.createObject("Other");
    auto keepReadable = other.shared(); // a destroyed object stays readable while referenced
    int updates = 0, completions = 0;
    Tween::value(obj, 0, 1, 1).onUpdate([&](float) { ++updates; }).onComplete([&] { ++completions; });
    Tween::scale(other.transform(), Vec3(2), 1);
    frames(1);
    engine.destroy(obj);
    engine.destroy(other);
    frames(1); // the destroy takes effect at the end of this frame
    // Taken only after the frame that carries out the destroy, since the tweens may still step
    // during that frame.
    const int updatesBefore = updates;
    const Vec3 scaleBefore = other.transform().localScale();
    frames(4);
    EXPECT_EQ(updates, updatesBefore);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(other.transform().localScale(), scaleBefore);
    EXPECT_EQ(engine.tweens().count(), 0u);
}

TEST_F(TweenTest, LocalScaleTweenEndsOnItsLastFrame) {
    // The goal marker grows from 0.6 to 0.9 over one second at 60 frames a second.
    Transform& t = obj.transform();
    t.setLocalScale(Vec3(0.6f, 0.6f, 1));
    int completedAtFrame = 0;
    int frame = 0;
    Tween::scale(t, Vec3(0.9f, 0.9f, 1), 1.0f).onComplete([&] { completedAtFrame = frame; });
    for (frame = 1; frame <= 30; ++frame)
        frames(1, 1.0 / 60.0);
    EXPECT_NEAR(t.localScale().x, 0.75f, 1e-5f);
    EXPECT_EQ(t.localScale().z, 1.0f);
    for (; frame <= 61; ++frame)
        frames(1, 1.0 / 60.0);
    // Sixty steps of 1/60 s must add up to the full second despite rounding: finishing a frame
    // late would record 61, which is why the loop runs that far.
    EXPECT_EQ(completedAtFrame, 60);
    EXPECT_EQ(t.localScale(), Vec3(0.9f, 0.9f, 1));
}

TEST_F(TweenTest, LoopsRestartOrPingPong) {
    struct Case {
        int count;
        LoopType type;
        std::vector<float> expected;
        int completedAtFrame;
    };
    // At an inner boundary Restart already reports the next pass's start, so its fourth value is 0
    // and not 1, while PingPong reports the turning point 1. An even PingPong count ends back at
    // the start value, an odd one at the target.
    const Case cases[] = {
        {2, LoopType::Restart, {0.25f, 0.5f, 0.75f, 0, 0.25f, 0.5f, 0.75f, 1}, 8},
        {3, LoopType::PingPong, {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0.25f, 0.5f, 0.75f, 1}, 12},
        {2, LoopType::PingPong, {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0}, 8},
    };
    for (const Case& c : cases) {
        std::vector<float> seen;
        int frame = 0, completedAt = 0;
        Tween::value(obj, 0, 1, 1)
            .loops(c.count, c.type)
            .onUpdate([&](float v) { seen.push_back(v); })
            .onComplete([&] { completedAt = frame; });
        // Two frames more than the longest case needs, so that surplus values would make the lists
        // differ.
        for (frame = 1; frame <= 14; ++frame)
            frames(1);
        EXPECT_EQ(seen, c.expected) << c.count;
        EXPECT_EQ(completedAt, c.completedAtFrame) << c.count;
    }
    auto forever = Tween::value(obj, 0, 1, 1).loops(-1);
    // Ten full passes.
    frames(40);
    EXPECT_TRUE(forever.active());
}

TEST_F(TweenTest, StopEndsOneTweenAndStopAllOneOwner) {
    SceneObject& other = engine.createObject("Other");
    float a = -1, b = -1, c = -1;
    int completions = 0;
    auto ha = Tween::value(obj, 0, 1, 1).onUpdate([&](float v) { a = v; }).onComplete([&] { ++completions; });
    auto hb = Tween::value(obj, 0, 1, 1).onUpdate([&](float v) {
        b = v;
    }); // a second tween does not stop the first
    Tween::value(other, 0, 1, 1).onUpdate([&](float v) { c = v; });
    frames(1);
    Tween::stop(ha);
    frames(1);
    // Still the value from the first frame: a plain stop neither jumps to the end nor runs the
    // completion, so completions stays 0 below.
    EXPECT_EQ(a, 0.25f);
    EXPECT_EQ(b, 0.5f);
    EXPECT_FALSE(ha.active());
    Tween::stop(hb, true); // to the end, with its completion
    // Holds with no frame in between, so stopping to the end calls onUpdate with the final value
    // at once.
    EXPECT_EQ(b, 1.0f);
    auto hc = Tween::value(obj, 0, 1, 1);
    Tween::stopAll(obj);
    EXPECT_FALSE(hc.active());
    frames(1);
    // Three frames have run, and neither stopping obj's tweens nor stopAll held back the one owned
    // by other.
    EXPECT_EQ(c, 0.75f);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(Tween::isTweening(other));
    EXPECT_FALSE(Tween::isTweening(obj));
}

TEST_F(TweenTest, HandleOfAnEndedTweenNeverReachesItsSlotsNextTween) {
    auto first = Tween::value(obj, 0, 1, 0.25f);
    frames(1);
    ASSERT_FALSE(first.active());
    float v = -1;
    auto second = Tween::value(obj, 0, 1, 1).onUpdate([&](float x) { v = x; });
    // If the stale handle reached the second tween, the delay would leave v at -1, and the easing
    // alone would give 0.015625 in place of 0.25.
    first.ease(Ease::InCubic).delay(5);
    Tween::stop(first);
    frames(1);
    EXPECT_TRUE(second.active());
    EXPECT_EQ(v, 0.25f);
}

// A tween runs in its owner's engine; a handle kept past that engine names nothing, and an
// object no engine adopted starts none.
TEST(TweenAcrossEngines, AHandleOutlivingItsEngineNamesNothing) {
    Log::setEcho(false);
    TweenHandle kept;
    {
        Engine first;
        // The engine and the marker die at the closing brace while the handle lives on outside.
        kept = Tween::value(first.createObject("Marker"), 0, 1, 1);
        ASSERT_TRUE(kept.active());
    }
    Engine second;
    SceneObject& obj = second.createObject("Marker");
    float v = -1;
    auto fresh = Tween::value(obj, 0, 1, 1).onUpdate([&](float x) { v = x; });
    EXPECT_FALSE(kept.active());
    kept.ease(Ease::InCubic).delay(5);
    Tween::stop(kept);
    second.frame(0.25);
    EXPECT_TRUE(fresh.active());
    EXPECT_EQ(v, 0.25f);

    auto loose = std::make_shared<SceneObject>("Loose");
    // The returned handle converts to false when no tween was started.
    EXPECT_FALSE(Tween::value(*loose, 0, 1, 1)) << "no engine: no tween";
    Log::setEcho(true);
}

TEST_F(TweenTest, MoveTweensWorldOrLocalPosition) {
    SceneObject& parent = engine.createObject("Parent");
    parent.transform().setPosition(Vec3(10, 0, 0));
    SceneObject& child = engine.createObject("Child", &parent.transform());
    Tween::move(child.transform(), Vec3(12, 0, 0), 1);
    frames(2);
    // The child starts at the parent's x of 10, so half-way to world 12 is world 11, which is 1 in
    // the parent's space. Writing the target as a local position would give other numbers.
    EXPECT_NEAR(child.transform().position().x, 11.0f, 1e-5f);
    EXPECT_NEAR(child.transform().localPosition().x, 1.0f, 1e-5f);
    frames(2);
    Tween::moveLocal(child.transform(), Vec3(0, 4, 0), 0.5f);
    frames(1);
    EXPECT_NEAR(child.transform().localPosition().y, 2.0f, 1e-5f);
}

TEST_F(TweenTest, PathPassesThroughItsPointsAtAnEvenSpeed) {
    Transform& t = obj.transform();
    // Unevenly spaced points on a line: even speed puts the half-way time half-way along.
    t.setPosition(Vec3(7, 7, 7));
    // The path starts at its first point, not at the object's (7, 7, 7). Its length is 5, so half
    // the time means x = 2.5; equal time per segment would give 1.
    Tween::path(t, {Vec3(0), Vec3(1, 0, 0), Vec3(5, 0, 0)}, 1);
    frames(2);
    EXPECT_NEAR(t.position().x, 2.5f, 0.01f);
    EXPECT_NEAR(t.position().y, 0.0f, 1e-6f);
    frames(3);
    EXPECT_EQ(t.position(), Vec3(5, 0, 0));

    // A symmetric curve through three points is at its middle point half-way through.
    Tween::path(t, {Vec3(0, 1.5f, -60), Vec3(0, 6, -30), Vec3(0, 1.5f, 0)}, 1).ease(Ease::InOutQuad);
    frames(2);
    EXPECT_NEAR(t.position().y, 6.0f, 0.02f);
    EXPECT_NEAR(t.position().z, -30.0f, 0.05f);
}

TEST(BezierTest, EasedDeCasteljauSamples) {
    const std::vector<Vec3> control = {Vec3(3, 2, 0), Vec3(1, 4, -10), Vec3(0, 0, -20)};
    // The closed form of a three-point Bezier curve, an independent check on the sampler. Easing
    // changes only the parameter fed to it, never the shape of the curve.
    auto quadratic = [&](float u) {
        return control[0] * ((1 - u) * (1 - u)) + control[1] * (2 * u * (1 - u)) + control[2] * (u * u);
    };
    for (float t : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f}) {
        Vec3 linear = Bezier::sample(control, t, Ease::Linear);
        Vec3 eased = Bezier::sample(control, t, Ease::InOutCubic);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(linear[i], quadratic(t)[i], 1e-5f) << t;
            EXPECT_NEAR(eased[i], quadratic(evaluate(Ease::InOutCubic, t))[i], 1e-5f) << t;
        }
    }
    std::vector<Vec3> samples;
    Bezier::sample(control, 10, Ease::InOutCubic, samples);
    // Ten is the number of samples between the two end points, giving 12 in all, with sample i at
    // i / 11 before easing.
    ASSERT_EQ(samples.size(), 12u);
    EXPECT_EQ(samples.front(), control.front());
    EXPECT_EQ(samples.back(), control.back());
    EXPECT_NEAR(samples[3].z, quadratic(evaluate(Ease::InOutCubic, 3.0f / 11.0f)).z, 1e-5f);
}

} // namespace
} // namespace topbin
