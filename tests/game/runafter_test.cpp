// Deferred tasks: order, cancellation per owner, time scale, and a task that cancels itself.

#include "GameSceneFixture.h"

#include "engine/core/Time.h"
#include "game/shot/RunAfter.h"

#include <vector>

namespace topbin::test {
namespace {

// Tasks under test append a number to ran, so the vector shows both which tasks ran and in what
// order. Frames are stepped by hand at 1/60 s, so delays can be checked by counting: 60 frames are
// one second of game time at scale 1.
class RunAfterTest : public ::testing::Test {
protected:
    void SetUp() override { registerGameComponents(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.frame(1.0 / 60.0);
    }
    // Counts the live objects that carry waiting tasks, found by their name. An object already
    // marked destroyed may still be in the engine's list, so it is left out.
    int pendingCarriers() const {
        int n = 0;
        for (auto& o : engine.objects())
            if (o->name() == "RunAfter" && !o->destroyed()) ++n;
        return n;
    }
    Engine engine;
    std::vector<int> ran;
};

TEST_F(RunAfterTest, TasksRunInTimeOrderAndEmptyTheList) {
    int owner = 0;
    // The later task is queued first, so running in order of insertion would give 2, 1 and fail.
    RunAfter::runAfter(
        engine, &owner, [&] { ran.push_back(2); }, 2.0f);
    RunAfter::runAfter(
        engine, &owner, [&] { ran.push_back(1); }, 1.0f);
    EXPECT_EQ(RunAfter::Hash()[&owner].size(), 2u);
    // 59 frames are 0.983 s, just short of the first delay. Two more reach 1.017 s, and the next
    // 60 reach 2.017 s, past the second.
    frames(59);
    EXPECT_TRUE(ran.empty());
    frames(2);
    EXPECT_EQ(ran, (std::vector<int>{1}));
    frames(60);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_TRUE(RunAfter::Hash()[&owner].empty());
    frames(1);
    EXPECT_EQ(pendingCarriers(), 0) << "each carrier object is gone";
}

TEST_F(RunAfterTest, RemoveTasksCancelsOnlyThatOwner) {
    int a = 0, b = 0, never = 0;
    // Both owners use the same 0.5 s delay, so only the owner's address decides which tasks
    // survive. The 40 frames below are 0.667 s.
    RunAfter::runAfter(
        engine, &a, [&] { ran.push_back(1); }, 0.5f);
    RunAfter::runAfter(
        engine, &a, [&] { ran.push_back(2); }, 0.5f);
    RunAfter::runAfter(
        engine, &b, [&] { ran.push_back(3); }, 0.5f);
    RunAfter::removeTasks(&a);
    RunAfter::removeTasks(&never); // an owner never seen: nothing happens
    frames(40);
    EXPECT_EQ(ran, (std::vector<int>{3}));
    EXPECT_TRUE(RunAfter::Hash()[&a].empty());
}

TEST_F(RunAfterTest, ZeroDelayRunsLaterNotDuringTheCall) {
    int owner = 0;
    RunAfter::runAfter(
        engine, &owner, [&] { ran.push_back(1); }, 0.0f);
    EXPECT_TRUE(ran.empty());
    frames(1);
    EXPECT_EQ(ran, (std::vector<int>{1}));
}

TEST_F(RunAfterTest, SlowMotionStretchesAndPauseStops) {
    int owner = 0;
    engine.time().setTimeScale(0.1f);
    RunAfter::runAfter(
        engine, &owner, [&] { ran.push_back(1); }, 0.5f);
    frames(290); // 4.83 s of real time = 0.483 s of game time
    EXPECT_TRUE(ran.empty());
    // 310 frames in total are 5.17 s of real time, or 0.517 s of game time, so the 0.5 s delay is
    // over.
    frames(20);
    EXPECT_EQ(ran.size(), 1u);
    engine.time().setTimeScale(0);
    RunAfter::runAfter(
        engine, &owner, [&] { ran.push_back(2); }, 0.1f);
    // Ten seconds at scale 0 add nothing to the 0.1 s wait; 7 frames at scale 1 (0.117 s) then
    // finish it.
    frames(600);
    EXPECT_EQ(ran.size(), 1u);
    engine.time().setTimeScale(1);
    frames(7);
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(RunAfterTest, ATaskMayCancelItsOwnList) {
    int owner = 0;
    RunAfter::runAfter(
        engine, &owner,
        [&] {
            ran.push_back(1);
            // Called from inside the running task while the 0.2 s task is still in the same list,
            // so the list must stand being changed during a run.
            RunAfter::removeTasks(&owner);
        },
        0.1f);
    RunAfter::runAfter(
        engine, &owner, [&] { ran.push_back(2); }, 0.2f);
    frames(30);
    EXPECT_EQ(ran, (std::vector<int>{1}));
    EXPECT_EQ(pendingCarriers(), 0);
}

TEST_F(RunAfterTest, ATaskEndsWithItsScene) {
    int owner = 0;
    RunAfter::runAfter(
        engine, &owner, [&] { ran.push_back(1); }, 0.2f);
    engine.destroyScene();
    // 30 frames are 0.5 s, well past the 0.2 s delay, so the task would have shown itself by now.
    frames(30);
    EXPECT_TRUE(ran.empty());
    RunAfter::removeTasks(&owner); // the stale carrier is cleaned up harmlessly
    EXPECT_TRUE(RunAfter::Hash()[&owner].empty());
}

// The table outlives engines: the next scene's owner may well sit at a freed owner's address.
TEST(RunAfterAcrossEngines, ATaskLeftByAnEngineThatIsGoneIsDroppedHarmlessly) {
    registerGameComponents();
    // The table is keyed by address, so one static variable gives both engines the same key.
    static int owner = 0;
    std::vector<int> ran;
    {
        // This engine ends with its scope while the task is still waiting, which leaves an entry
        // in the table.
        Engine first;
        RunAfter::runAfter(
            first, &owner, [&] { ran.push_back(1); }, 0.2f);
    }
    Engine second;
    RunAfter::removeTasks(&owner);
    EXPECT_TRUE(RunAfter::Hash()[&owner].empty());
    RunAfter::runAfter(
        second, &owner, [&] { ran.push_back(2); }, 0.1f);
    for (int i = 0; i < 12; ++i)
        second.frame(1.0 / 60.0);
    EXPECT_EQ(ran, (std::vector<int>{2}));
}

} // namespace
} // namespace topbin::test
