// The frame's order, scaled time, routines, delayed calls, deferred destroys and events.

#include "engine/Engine.h"
#include "engine/core/Assert.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Result.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/JsonText.h"

#include <gtest/gtest.h>

#include <functional>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace topbin {
namespace {

std::vector<std::string> gCalls;

// Records every hook it sees, and exercises each kind of wait.
struct Recorder : Component {
    std::string label = "r";
    void awake() override { gCalls.push_back(label + ".awake"); }
    void onEnable() override { gCalls.push_back(label + ".onEnable"); }
    void start() override {
        gCalls.push_back(label + ".start");
        startRoutine(eof());
    }
    void fixedUpdate() override { gCalls.push_back(label + ".fixedUpdate"); }
    void update() override { gCalls.push_back(label + ".update"); }
    void lateUpdate() override { gCalls.push_back(label + ".lateUpdate"); }
    void onDisable() override { gCalls.push_back(label + ".onDisable"); }
    void onDestroy() override { gCalls.push_back(label + ".onDestroy"); }
    void ping() { gCalls.push_back(label + ".ping"); }
    Routine eof() {
        co_await endOfFrame();
        gCalls.push_back(label + ".endOfFrame");
    }
    static void describe(Fields& f) {
        f.field("label", &Recorder::label);
        f.method("ping", &Recorder::ping);
    }
};

struct Waiter : Component {
    std::vector<float> resumedAt;
    Routine wait(float s) {
        co_await waitSeconds(s);
        resumedAt.push_back(time().time());
    }
    Routine waitReal(float s) {
        co_await waitRealSeconds(s);
        resumedAt.push_back(time().realtimeSinceStartup());
    }
    void hit() { resumedAt.push_back(time().time()); }
    static void describe(Fields& f) { f.method("hit", &Waiter::hit); }
};

// Adds a recorder on a new object in its late update and destroys that object at once: the
// recorder is woken but never started, and goes at the end of the frame.
struct SpawnAndDrop : Component {
    void lateUpdate() override {
        auto& o = engine().createObject("Dropped");
        o.addComponent<Recorder>().label = "dropped";
        engine().destroy(o);
    }
    static void describe(Fields&) {}
};

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ComponentRegistry::instance().add<Recorder>("Recorder");
        ComponentRegistry::instance().add<Waiter>("Waiter");
        ComponentRegistry::instance().add<SpawnAndDrop>("SpawnAndDrop");
        gCalls.clear();
    }
    Engine engine;
    static constexpr double kStep = 1.0 / 60.0;
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.frame(kStep);
    }
};

TEST_F(CoreTest, FrameRunsPhasesInOrder) {
    engine.time().setFixedDeltaTime(1.0f / 60.0f); // one physics step a frame
    auto& obj = engine.createObject("A");
    obj.addComponent<Recorder>();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.awake", "r.onEnable"}));
    gCalls.clear();
    frames(1);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.start", "r.fixedUpdate", "r.update", "r.lateUpdate",
                                                "r.endOfFrame"}));
}

TEST_F(CoreTest, StartRunsForEveryComponentBeforeAnyUpdate) {
    auto& a = engine.createObject("A");
    a.addComponent<Recorder>().label = "a";
    auto& b = engine.createObject("B");
    b.addComponent<Recorder>().label = "b";
    gCalls.clear();
    engine.time().setFixedDeltaTime(1.0f); // no physics step this frame
    frames(1);
    ASSERT_GE(gCalls.size(), 4u);
    EXPECT_EQ(gCalls[0], "a.start");
    EXPECT_EQ(gCalls[1], "b.start");
    EXPECT_EQ(gCalls[2], "a.update");
    EXPECT_EQ(gCalls[3], "b.update");
}

TEST_F(CoreTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    auto& obj = engine.createObject("A");
    auto& child = engine.createObject("Child", &obj.transform());
    child.addComponent<Recorder>().label = "c";
    Ref<SceneObject> ref = obj.ref();
    frames(1);
    gCalls.clear();
    engine.destroy(obj);
    EXPECT_TRUE(ref) << "still there until the frame ends";
    EXPECT_NE(engine.find("A"), nullptr);
    frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(engine.find("A"), nullptr);
    // The child went with it, after this frame's hooks.
    std::vector<std::string> tail(gCalls.end() - 2, gCalls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"c.onDisable", "c.onDestroy"}));
}

TEST_F(CoreTest, DestroyedComponentStaysReadable) {
    auto& obj = engine.createObject("A");
    auto keep = std::static_pointer_cast<Recorder>(obj.addComponent<Recorder>().shared());
    keep->label = "kept";
    engine.destroy(obj);
    frames(1);
    EXPECT_TRUE(keep->destroyed());
    EXPECT_FALSE(alive(keep));
    EXPECT_EQ(keep->label, "kept");
    EXPECT_EQ(keep->gameObject().name(), "A");
}

TEST_F(CoreTest, DelayedCallFollowsTimeScale) {
    struct Case {
        float scale;
        float delay;
        int framesToRun;
        bool expectRan;
    };
    // 0.1 s at full speed is 6 frames of 1/60; at 0.1 it takes ten times as long; at 0 never.
    const Case cases[] = {{1.0f, 0.1f, 5, false},
                          {1.0f, 0.1f, 7, true},
                          {0.1f, 0.1f, 59, false},
                          {0.1f, 0.1f, 61, true},
                          {0.0f, 0.1f, 600, false}};
    for (const Case& c : cases) {
        auto& obj = engine.createObject("W");
        auto& w = obj.addComponent<Waiter>();
        frames(1);
        engine.time().setTimeScale(c.scale);
        w.invoke("hit", c.delay);
        frames(c.framesToRun);
        EXPECT_EQ(!w.resumedAt.empty(), c.expectRan) << "scale " << c.scale << " frames " << c.framesToRun;
        engine.time().setTimeScale(1);
        engine.destroy(obj);
        frames(1);
    }
}

TEST_F(CoreTest, RoutinesWaitScaledAndRealTime) {
    auto& w = engine.createObject("W").addComponent<Waiter>();
    frames(1);
    engine.time().setTimeScale(0.5f);
    w.startRoutine(w.wait(0.25f));     // 0.5 s of real time
    w.startRoutine(w.waitReal(0.25f)); // 0.25 s of real time
    frames(16);
    ASSERT_EQ(w.resumedAt.size(), 1u) << "only the real-time wait is over";
    frames(16);
    ASSERT_EQ(w.resumedAt.size(), 2u);
}

TEST_F(CoreTest, CancelInvokeAndObjectDestroyEndPendingWork) {
    auto& obj = engine.createObject("W");
    auto& w = obj.addComponent<Waiter>();
    w.invoke("hit", 0.05f);
    w.invoke("hit", 0.05f);
    EXPECT_TRUE(w.isInvoking("hit"));
    w.cancelInvoke();
    EXPECT_FALSE(w.isInvoking("hit"));
    auto keep = std::static_pointer_cast<Waiter>(w.shared());
    w.startRoutine(w.wait(0.05f));
    engine.destroy(obj);
    frames(10);
    EXPECT_TRUE(keep->resumedAt.empty());
    EXPECT_EQ(engine.scheduler().pendingCount(), 0u);
}

TEST_F(CoreTest, InactiveObjectsSkipHooksAndWakeOnActivation) {
    auto& obj = engine.createObject("A");
    obj.setActive(false);
    obj.addComponent<Recorder>();
    frames(1);
    EXPECT_TRUE(gCalls.empty());
    obj.setActive(true);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.awake", "r.onEnable"}));
    gCalls.clear();
    obj.setActive(false);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.onDisable"}));
}

// Activity in the hierarchy is kept, not walked: every change of an object's own flag or of its
// parent has to reach the whole subtree below it, and nothing else.
TEST_F(CoreTest, ActivityInTheHierarchyFollowsEveryToggleAndReparenting) {
    auto& root = engine.createObject("Root");
    auto& mid = engine.createObject("Mid");
    auto& leaf = engine.createObject("Leaf");
    auto& other = engine.createObject("Other");
    mid.transform().setParent(&root.transform());
    leaf.transform().setParent(&mid.transform());
    auto active = [&] {
        std::string s;
        for (SceneObject* o : {&root, &mid, &leaf, &other})
            s += o->activeInHierarchy() ? '1' : '0';
        return s;
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* expected; ///< root, mid, leaf, other
    };
    const Step steps[] = {
        {"all active", [] {}, "1111"},
        {"root off", [&] { root.setActive(false); }, "0001"},
        {"mid off under an inactive root", [&] { mid.setActive(false); }, "0001"},
        {"root on, mid still off", [&] { root.setActive(true); }, "1001"},
        {"leaf moves under the active other", [&] { leaf.transform().setParent(&other.transform()); },
         "1011"},
        {"other off takes the leaf", [&] { other.setActive(false); }, "1000"},
        {"leaf back under the inactive mid", [&] { leaf.transform().setParent(&mid.transform()); }, "1000"},
        {"mid on", [&] { mid.setActive(true); }, "1110"},
        {"mid to the top, root off",
         [&] {
             mid.transform().setParent(nullptr);
             root.setActive(false);
         },
         "0110"},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(active(), step.expected) << step.what;
    }
}

TEST_F(CoreTest, FixedStepsFollowScaledTimeAndMaximumDelta) {
    engine.time().setFixedDeltaTime(0.008f);
    engine.time().setMaximumDeltaTime(0.2f);
    auto& obj = engine.createObject("A");
    obj.addComponent<Recorder>();
    gCalls.clear();
    engine.frame(1.0); // a long hitch counts as 0.2 s: 25 steps
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "r.fixedUpdate"), 25);
    gCalls.clear();
    engine.time().setTimeScale(0);
    frames(10);
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "r.fixedUpdate"), 0);
}

TEST_F(CoreTest, HooksLeftAtTheDefaultLeaveThePass) {
    engine.time().setFixedDeltaTime(1.0f / 60.0f);
    auto& w = engine.createObject("W").addComponent<Waiter>(); // overrides none of the three
    auto& r = engine.createObject("R").addComponent<Recorder>();
    frames(3);
    EXPECT_EQ(w.unusedHooks(),
              Component::kFixedUpdateHook | Component::kUpdateHook | Component::kLateUpdateHook);
    EXPECT_EQ(r.unusedHooks(), 0);
    gCalls.clear();
    frames(2);
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "r.update"), 2) << "overridden hooks keep running";

    // What one component of a class taught holds for the others, even one that never runs.
    auto& hidden = engine.createObject("Hidden");
    hidden.setActive(false);
    auto& w2 = hidden.addComponent<Waiter>();
    auto& r2 = hidden.addComponent<Recorder>();
    r2.label = "r2";
    EXPECT_EQ(w2.unusedHooks(),
              Component::kFixedUpdateHook | Component::kUpdateHook | Component::kLateUpdateHook);
    EXPECT_EQ(r2.unusedHooks(), 0);
    hidden.setActive(true);
    gCalls.clear();
    frames(2);
    EXPECT_GE(std::count(gCalls.begin(), gCalls.end(), "r2.update"), 1)
        << "a class that overrides still runs";
}

TEST_F(CoreTest, AComponentThatWokeDisabledStartsWhenEnabledInCreationOrder) {
    engine.time().setFixedDeltaTime(1.0f); // no physics step
    auto& a = engine.createObject("A").addComponent<Recorder>();
    a.label = "a";
    a.setEnabled(false);
    frames(3);
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "a.start"), 0);
    auto& b = engine.createObject("B").addComponent<Recorder>();
    b.label = "b";
    a.setEnabled(true); // enabled after b woke: still starts first, being older
    gCalls.clear();
    frames(1);
    ASSERT_GE(gCalls.size(), 4u);
    EXPECT_EQ((std::vector<std::string>(gCalls.begin(), gCalls.begin() + 4)),
              (std::vector<std::string>{"a.start", "b.start", "a.update", "b.update"}));
    // Disabled again and re-enabled: no second start, and the update pass takes it back.
    a.setEnabled(false);
    frames(1);
    a.setEnabled(true);
    gCalls.clear();
    frames(1);
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "a.start"), 0);
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "a.update"), 1);
}

TEST_F(CoreTest, AComponentDestroyedBeforeItsStartNeverStarts) {
    engine.createObject("S").addComponent<SpawnAndDrop>();
    frames(4);
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "dropped.start"), 0);
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "dropped.onDestroy"), 4);
    EXPECT_EQ(engine.find("Dropped"), nullptr);
}

TEST(TransformTest, EveryMoveAboveReachesThePoseAndVersionBelow) {
    // Root -> A -> B, each one metre ahead of its parent. Each row moves one of them a metre along
    // x after reading B's version; consecutive rows move a branch that is dirty already.
    Engine engine;
    auto& root = engine.createObject("Root");
    auto& a = engine.createObject("A", &root.transform());
    auto& b = engine.createObject("B", &a.transform());
    a.transform().setLocalPosition({0, 0, 1});
    b.transform().setLocalPosition({0, 0, 1});
    Transform* chain[] = {&root.transform(), &a.transform(), &b.transform()};
    struct Case {
        int moved;          ///< index in the chain
        bool readPoseFirst; ///< B's world pose read before the move, not only its version
    };
    const Case cases[] = {{0, false}, {1, false}, {0, false}, {2, false}, {1, true},
                          {0, true},  {1, false}, {1, false}, {2, true},  {0, false}};
    float x = 0;
    for (const Case& c : cases) {
        if (c.readPoseFirst) (void)b.transform().position();
        const uint64_t before = b.transform().version();
        Transform& t = *chain[c.moved];
        t.setLocalPosition(t.localPosition() + Vec3(1, 0, 0));
        x += 1;
        EXPECT_NE(b.transform().version(), before) << "moved " << c.moved;
        EXPECT_NEAR(b.transform().position().x, x, 1e-5) << "moved " << c.moved;
        EXPECT_NEAR(b.transform().position().z, 2, 1e-5);
    }
    // A version read twice with no move in between stays put.
    const uint64_t v = b.transform().version();
    EXPECT_EQ(b.transform().version(), v);
}

TEST(TransformTest, AVersionOnlyGrowsThroughReparenting) {
    // Busy (moved many times) and Fresh (never moved) roots; A under Busy, B under A.
    Engine engine;
    auto& busy = engine.createObject("Busy");
    auto& fresh = engine.createObject("Fresh");
    auto& a = engine.createObject("A", &busy.transform());
    auto& b = engine.createObject("B", &a.transform());
    for (int i = 1; i <= 50; ++i)
        busy.transform().setLocalPosition({float(i), 0, 0});
    // Each row reparents or moves; B is below every change, A below those marked.
    struct Case {
        const char* what;
        std::function<void()> change;
        bool aChanges;
    };
    Transform& ta = a.transform();
    Transform& tb = b.transform();
    const Case cases[] = {
        {"A to the fresh root", [&] { ta.setParent(&fresh.transform()); }, true},
        {"A back to the busy one", [&] { ta.setParent(&busy.transform()); }, true},
        {"A to no parent", [&] { ta.setParent(nullptr); }, true},
        {"B to the fresh root", [&] { tb.setParent(&fresh.transform()); }, false},
        {"B under A again, kept in place", [&] { tb.setParent(&ta, false); }, false},
        {"A under the busy root, which moves",
         [&] {
             ta.setParent(&busy.transform());
             busy.transform().setLocalPosition({0, 1, 0});
         },
         true},
    };
    for (const Case& c : cases) {
        const uint64_t beforeA = ta.version(), beforeB = tb.version();
        c.change();
        if (c.aChanges) {
            EXPECT_GT(ta.version(), beforeA) << c.what;
        }
        EXPECT_GT(tb.version(), beforeB) << c.what;
    }
}

TEST(TransformTest, HierarchyAndEulerConventions) {
    Engine engine;
    auto& parent = engine.createObject("P");
    auto& child = engine.createObject("C", &parent.transform());
    child.transform().setLocalPosition({0, 0, 1});
    parent.transform().setLocalEulerAngles({0, 90, 0});
    // A yaw of 90 turns forward (0,0,1) into (1,0,0).
    Vec3 p = child.transform().position();
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
    Vec3 e = parent.transform().eulerAngles();
    EXPECT_NEAR(e.y, 90, 1e-3);
    child.transform().setPosition({3, 0, 0});
    EXPECT_NEAR(child.transform().localPosition().z, 3, 1e-5);
    // Euler round trip for a mixed rotation.
    Vec3 in{10, 200, 30};
    Vec3 out = eulerFromQuat(quatFromEuler(in));
    EXPECT_NEAR(out.x, 10, 1e-3);
    EXPECT_NEAR(out.y, 200, 1e-3);
    EXPECT_NEAR(out.z, 30, 1e-3);
    // lookAt points forward at the target.
    child.transform().lookAt(Vec3(3, 0, 10));
    Vec3 f = child.transform().forward();
    EXPECT_NEAR(f.z, 1, 1e-5);
}

struct Listener {
    std::vector<int> got;
    Event<int>* ev = nullptr;
    void a(int v) { got.push_back(v); }
    void b(int v) {
        got.push_back(100 + v);
        ev->remove(this, &Listener::b); // removing during a raise is safe
        ev->add(this, &Listener::c);    // and an added handler waits for the next raise
    }
    void c(int v) { got.push_back(200 + v); }
};

TEST(EventTest, OrderAndChangesDuringRaise) {
    Event<int> ev("Test.Event", false);
    EXPECT_FALSE(ev.hasListeners());
    Listener l;
    l.ev = &ev;
    ev.add(&l, &Listener::a);
    ev.add(&l, &Listener::b);
    ev(1);
    ev(2);
    EXPECT_EQ(l.got, (std::vector<int>{1, 101, 2, 202}));
    ev.remove(&l, &Listener::a);
    ev.remove(&l, &Listener::c);
    EXPECT_FALSE(ev.hasListeners());
}

TEST(EventTest, LambdasSubscribingAndUnsubscribingDuringARaise) {
    struct State {
        Event<int> ev{"Test.Lambdas", false};
        std::vector<std::string> got;
        std::vector<Subscription> later;
        Subscription victim;
    } st;
    // One pointer of captures keeps the lambda inside std::function's own storage, so the slot
    // list reallocating under the running handler would free the captures it reads afterwards.
    State* p = &st;
    Subscription first = st.ev.subscribe([p](int v) {
        for (int i = 0; i < 16; ++i)
            p->later.push_back(p->ev.subscribe(
                [p, i](int w) { p->got.push_back("new" + std::to_string(i) + ":" + std::to_string(w)); }));
        p->got.push_back("first:" + std::to_string(v));
        p->victim.reset(); // removed before its turn in this raise: never called
    });
    st.victim = st.ev.subscribe([p](int v) { p->got.push_back("victim:" + std::to_string(v)); });
    st.ev(1);
    EXPECT_EQ(st.got, (std::vector<std::string>{"first:1"}));
    EXPECT_EQ(st.ev.listenerCount(), 17);

    st.got.clear();
    first.reset();
    st.ev(2);
    ASSERT_EQ(st.got.size(), 16u);
    EXPECT_EQ(st.got.front(), "new0:2");
    EXPECT_EQ(st.got.back(), "new15:2");
    st.later.clear();
    EXPECT_FALSE(st.ev.hasListeners());
}

TEST(EventTest, SubscriptionTokensEndWithTheirScope) {
    Event<int> ev("Test.Tokens");
    int calls = 0;
    {
        Subscription s = ev.subscribe([&](int) { ++calls; });
        Subscription moved = std::move(s);
        EXPECT_FALSE(s.active());
        EXPECT_TRUE(moved.active());
        ev(0);
        EXPECT_EQ(ev.listenerCount(), 2); // the do-nothing handler and ours
    }
    ev(0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ev.listenerCount(), 1);

    // A handler that ends its own subscription finishes its call and is not called again.
    Subscription self;
    self = ev.subscribe([&](int) {
        self.reset();
        ++calls;
    });
    ev(0);
    ev(0);
    EXPECT_EQ(calls, 2);
}

TEST(EventTest, TraceLinesNameTheEventAndArgs) {
    std::vector<std::string> lines;
    EventTrace::setSink([&](const std::string& s) { lines.push_back(s); });
    EventTrace::setEnabled(true);
    Event<float, bool> ev("Shoot.Test");
    ev(1.5f, true);
    EventTrace::setEnabled(false);
    EventTrace::setSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("event Shoot.Test 1.500 true"), std::string::npos) << lines[0];
}

TEST(RandomTest, SeededAndInRange) {
    Random::seed(7);
    float a = Random::range(-1.0f, 1.0f);
    Random::seed(7);
    EXPECT_EQ(a, Random::range(-1.0f, 1.0f));
    for (int i = 0; i < 1000; ++i) {
        int v = Random::range(0, 5);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 5);
        float f = Random::range(40.0f, 46.0f);
        EXPECT_GE(f, 40.0f);
        EXPECT_LE(f, 46.0f);
    }
    EXPECT_EQ(Random::range(3, 3), 3);
}

TEST(LogTest, FormatAndRepeatFolding) {
    EXPECT_EQ(format("x = {0}, z = {1}", -1.5f, -22.0f), "x = -1.5, z = -22");
    Log::setEcho(false);
    Log::beginCapture();
    Log::info("same");
    Log::info("same");
    auto lines = Log::endCapture();
    Log::setEcho(true);
    EXPECT_EQ(lines.size(), 2u);
}

// Refusals and log lines quote names and text from files, the command line and SQLite: whatever
// they hold, the message is one line a terminal shows as text, of a sane length.
TEST(LogTest, OutsideTextBecomesOneSaneLine) {
    const std::string utf8Cut = std::string(999, 'a') + "\xc3\xa9" + std::string(10, 'b');
    struct Case {
        const char* name;
        std::string text, line;
    };
    const Case cases[] = {
        {"clean", "scene 'Game': unknown key", "scene 'Game': unknown key"},
        {"newline and return", "a\nb\r\nc", "a\\x0ab\\x0d\\x0ac"},
        {"terminal escape", "\x1b[2Jgone", "\\x1b[2Jgone"},
        {"database report", "integrity check: *** in database main ***\nPage 3: never used",
         "integrity check: *** in database main ***\\x0aPage 3: never used"},
        {"long", std::string(50000, 'x'), std::string(kMaxLineBytes, 'x') + "..."},
        {"a character is never split", utf8Cut, utf8Cut.substr(0, 999) + "..."},
        {"an escape is never split", std::string(998, 'a') + "\n" + "tail", std::string(998, 'a') + "..."},
    };
    Log::setEcho(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Status::failure(c.text).error(), c.line);
        Log::beginCapture();
        Log::warning(c.text);
        auto lines = Log::endCapture();
        ASSERT_EQ(lines.size(), 1u);
        if (c.text.size() <= kMaxLineBytes) {
            EXPECT_EQ(lines[0], c.line);
        }
        EXPECT_LE(lines[0].size(), 4 * kMaxLineBytes + 3);
        EXPECT_EQ(lines[0].find_first_of("\n\r\x1b"), std::string::npos);
    }
    Log::beginCapture();
    Log::info("Screen height = 960\t factorUp = 1"); // the game's own tabs stay
    EXPECT_EQ(Log::endCapture(), std::vector<std::string>{"Screen height = 960\t factorUp = 1"});
    Log::flush();
    Log::setEcho(true);
    // The JSON reader's message quotes what it read last: a string left open runs to the end.
    nlohmann::json j;
    Status open = parseJsonText("[\"" + std::string(100000, 'q'), "big.json", j);
    EXPECT_EQ(open.error().rfind("big.json: line 1, column 100003: syntax error", 0), 0u) << open.error();
    EXPECT_LE(open.error().size(), kMaxLineBytes + 3);
}

TEST(LogTest, MarkupBecomesTerminalColour) {
    struct Case {
        const char* text;
        const char* ansi;
    } cases[] = {
        {"<color=#c3ff55>Reset Ball Pos, x = 1, z = -20</color>",
         "\x1b[38;2;195;255;85mReset Ball Pos, x = 1, z = -20\x1b[39m\x1b[0m"},
        {"plain text", "plain text"},
        {"<b>bold</b> <i>it</i>", "\x1b[1mbold\x1b[22m \x1b[3mit\x1b[23m\x1b[0m"},
        {"<color=red>a<color=#00f>b</color>c</color>",
         "\x1b[38;2;255;0;0ma\x1b[38;2;0;0;255mb\x1b[38;2;255;0;0mc\x1b[39m\x1b[0m"},
        {"<size=20>big</size>", "big\x1b[0m"},
        {"<color=#c3ff55>never closed", "\x1b[38;2;195;255;85mnever closed\x1b[0m"},
        // Not mark-up: left exactly as written.
        {"a < b and c > d", "a < b and c > d"},
        {"<color=#zzz>x</color>", "<color=#zzz>x\x1b[39m\x1b[0m"},
        {"Vector<int>", "Vector<int>"},
        {"<color=#c3ff55", "<color=#c3ff55"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(markupToAnsi(c.text), c.ansi) << c.text;
}

TEST(LogTest, OnlyTheTerminalEchoIsColoured) {
    const std::string path = ::testing::TempDir() + "topbin-log-colour.txt";
    std::remove(path.c_str());
    Log::flush(); // an earlier test's pending "(repeated N times)" is not ours
    ASSERT_TRUE(Log::setFile(path));
    Log::setTerminalColour(true);
    Log::beginCapture();
    ::testing::internal::CaptureStderr();
    Log::info("<color=#c3ff44>turn</color>");
    const std::string echoed = ::testing::internal::GetCapturedStderr();
    auto captured = Log::endCapture();
    Log::setTerminalColour(false);
    Log::setFile("");
    EXPECT_EQ(echoed, "\x1b[38;2;195;255;68mturn\x1b[39m\x1b[0m\n");
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0], "<color=#c3ff44>turn</color>");
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "<color=#c3ff44>turn</color>");
    std::remove(path.c_str());
}

} // namespace
} // namespace topbin

namespace topbin {
namespace {

struct Unregistered : Component {
    static void describe(Fields&) {}
};

// The engine's own checks stay on in the default preset, whose NDEBUG turns assert off: each
// misuse stops the program with its message instead of running on into undefined behaviour.
TEST(AssertDeathTest, MisuseStopsWithItsMessageInEveryBuild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* message;
        void (*misuse)();
    };
    const Case cases[] = {
        {"one engine at a time",
         [] {
             Engine first;
             Engine second;
         }},
        {"not in an engine",
         [] {
             Waiter loose;
             (void)loose.time();
         }},
        {"dereferencing an empty or destroyed Ref", [] { (void)Ref<Transform>()->position(); }},
        {"component type not registered", [] { typeInfoOf<Unregistered>(); }},
        {"a Result made from a Status holds a failure", [] { Result<int> r{Status()}; }},
        {"arithmetic \\(failed: 1 \\+ 1 == 3\\)", [] { TOPBIN_ASSERT(1 + 1 == 3, "arithmetic"); }},
    };
    for (const Case& c : cases)
        EXPECT_DEATH(c.misuse(), c.message) << c.message;
}

} // namespace
} // namespace topbin
