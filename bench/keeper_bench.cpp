// The keeper in the real "GamePlay" scene headless: the animation pass (keeper, mirror keeper and
// kicker) and the whole frame while he dives, and a soak of 1,000 turns of kick, result and
// automatic reset that must not grow the scene or the heap.

#include "engine/Engine.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "game/GameComponents.h"
#include "game/common/PrefKeys.h"
#include "game/keeper/GoalDetermine.h"
#include "game/keeper/GoalKeeper.h"
#include "game/keeper/GoalKeeperLevel.h"
#include "game/shot/CameraManager.h"
#include "game/shot/Shoot.h"

#include "../tests/support/SwipeScript.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <malloc.h>

#include "AllocationCounter.h"
#include "GamePlayScene.h"

using namespace topbin;

namespace {

constexpr double kFrame = 1.0 / 60.0;

std::unique_ptr<Engine> loadGamePlay() { return bench::loadGamePlayScene(2); }

// A kick from the current spot towards the keeper's right, low: he reads it and dives.
void kick(Shoot& s) {
    s.mouseBegin(Vec3(270, 120, 0));
    s.mouseMove(Vec3(215, 390, 0));
}

// Puts the ball back on its way to the keeper and the keeper back early into his dive.
void rewindDive(Engine& engine) {
    Shoot& s = *Shoot::share;
    s._ball->transform().setPosition(Vec3(0, 1, -12));
    s._ball->setVelocity(Vec3(-1.2f, 1, s._zVelocity));
    GoalKeeper& gk = *GoalKeeper::share;
    gk.gameObject().getComponent<Animator>()->play("save", 0, 0.2f);
    engine.frame(kFrame);
}

std::unique_ptr<Engine> startDive() {
    auto engine = loadGamePlay();
    Shoot::share->reset(0, -20);
    kick(*Shoot::share);
    for (int i = 0; i < 5; ++i)
        engine->frame(kFrame);
    rewindDive(*engine);
    return engine;
}

// The timed frame, never inlined, so that a profile can count it alone:
// valgrind --tool=callgrind --toggle-collect='*timedFrame*' keeper_bench --benchmark_filter=MidDive
[[gnu::noinline]] void timedFrame(Engine& engine) { engine.frame(kFrame); }

// Every 20 frames, untimed, back to early in the dive, so every timed frame is mid-dive.
void keepDiving(benchmark::State& state, Engine& engine, int& frames) {
    if (++frames % 20 != 0) return;
    state.PauseTiming();
    rewindDive(engine);
    state.ResumeTiming();
}

void BM_AnimationPassKeeperCloneKicker(benchmark::State& state) {
    auto engine = startDive();
    int frames = 0;
    for (auto _ : state) {
        keepDiving(state, *engine, frames);
        engine->animation().update(float(kFrame));
    }
    state.counters["animators"] = double(engine->animation().count());
}
BENCHMARK(BM_AnimationPassKeeperCloneKicker)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_GamePlayFrameKeeperMidDive(benchmark::State& state) {
    auto engine = startDive();
    long allocations = 0;
    int frames = 0;
    for (auto _ : state) {
        keepDiving(state, *engine, frames);
        long before = bench::allocations();
        timedFrame(*engine);
        allocations += bench::allocations() - before;
    }
    state.counters["allocs/frame"] = benchmark::Counter(double(allocations) / double(frames));
}
BENCHMARK(BM_GamePlayFrameKeeperMidDive)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
// A fixed count of the same frames, for a profile that compares two builds instruction for
// instruction: --benchmark_filter=MidDive/iterations
BENCHMARK(BM_GamePlayFrameKeeperMidDive)->Unit(benchmark::kMicrosecond)->Iterations(400);

// The same mid-dive frame, with Bullet's own simulation step timed inside it: how much the engine
// spends around the physics it asks for. frame_per_bullet_step is the frame over one Bullet step;
// frame_per_bullet_frame over the Bullet time of all the frame's steps (about two at 8 ms a step).
void BM_GamePlayFrameOverBulletStep(benchmark::State& state) {
    auto engine = startDive();
    PhysicsWorld& physics = engine->physics();
    int frames = 0;
    double frameSeconds = 0;
    for (auto _ : state) {
        keepDiving(state, *engine, frames);
        physics.setTimingSimulation(true);
        auto start = std::chrono::steady_clock::now();
        timedFrame(*engine);
        frameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        physics.setTimingSimulation(false);
    }
    const double bullet = physics.simulationSeconds();
    const double steps = double(physics.simulationSteps());
    state.counters["frame_us"] = 1e6 * frameSeconds / double(frames);
    state.counters["bullet_step_us"] = 1e6 * bullet / steps;
    state.counters["steps_per_frame"] = steps / double(frames);
    state.counters["frame_per_bullet_frame"] = frameSeconds / bullet;
    state.counters["frame_per_bullet_step"] = (frameSeconds / double(frames)) / (bullet / steps);
}
BENCHMARK(BM_GamePlayFrameOverBulletStep)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Kick, let the judge decide and the turn driver reset 1.5 s later, a thousand times over. Sound
// cues load on their first play, so the heap is also read once every cue has been heard.
void BM_ThousandTurnsSoak(benchmark::State& state) {
    for (auto _ : state) {
        auto engine = loadGamePlay();
        int results = 0, turns = 0, owner = 0;
        GoalDetermine::EventFinishShoot.add(&owner, [&](bool, Area) { ++results; });
        Shoot::EventDidPrepareNewTurn.add(&owner, [&] { ++turns; });
        size_t objectsAfterFirst = 0, heapAfterFirst = 0, heapAfterWarmUp = 0;
        const int kTurns = int(state.range(0));
        int stuck = 0;
        for (int turn = 0; turn < kTurns; ++turn) {
            int wanted = turns + 1;
            kick(*Shoot::share);
            // Slow motion can stretch a turn well past its 1.5 s of scaled time.
            for (int i = 0; i < 60 * 40 && turns < wanted; ++i)
                engine->frame(kFrame);
            if (turns < wanted) ++stuck;
            if (turn == 0) {
                objectsAfterFirst = engine->objects().size();
                heapAfterFirst = mallinfo2().uordblks;
            }
            if (turn == 99) heapAfterWarmUp = mallinfo2().uordblks;
        }
        GoalDetermine::EventFinishShoot.removeAll(&owner);
        Shoot::EventDidPrepareNewTurn.removeAll(&owner);
        const double heapNow = double(mallinfo2().uordblks);
        state.counters["turns"] = double(kTurns);
        state.counters["results"] = double(results);
        state.counters["stuck"] = double(stuck);
        state.counters["objects_first"] = double(objectsAfterFirst);
        state.counters["objects_last"] = double(engine->objects().size());
        state.counters["heap_kB_1_to_end"] = (heapNow - double(heapAfterFirst)) / 1024.0;
        state.counters["heap_kB_100_to_end"] = (heapNow - double(heapAfterWarmUp)) / 1024.0;
    }
}
// How often each level is beaten by a fixed spread of unbent shots: two spots 20 m out (centre
// and 4 m right), seven directions, three heights. The counters are goals out of 42.
void BM_GoalsConcededByLevel(benchmark::State& state) {
    const int level = int(state.range(0));
    for (auto _ : state) {
        int goals = 0, saves = 0;
        for (float spot : {0.0f, 4.0f})
            for (float x : {120.0f, 170.0f, 230.0f, 270.0f, 310.0f, 370.0f, 420.0f})
                for (float y : {360.0f, 450.0f, 525.0f}) {
                    auto engine = loadGamePlay();
                    GoalKeeperLevel::share->setLevel(level);
                    Shoot::share->reset(spot, -20); // as the turn driver prepares a turn
                    CameraManager::share->reset();
                    GoalKeeper::share->reset();
                    auto input = ScriptedInput::parseText(test::swipeScript(x, y, 0));
                    engine->input().setSource(std::move(*input));
                    int results = 0, touches = 0, owner = 0;
                    bool goal = false;
                    GoalDetermine::EventFinishShoot.add(&owner, [&](bool g, Area) { ++results, goal = g; });
                    GoalKeeper::EventBallHitGK.add(&owner, [&] { ++touches; });
                    for (int i = 0; i < 600 && results == 0; ++i)
                        engine->frame(kFrame);
                    GoalDetermine::EventFinishShoot.removeAll(&owner);
                    GoalKeeper::EventBallHitGK.removeAll(&owner);
                    goals += goal ? 1 : 0;
                    saves += !goal && touches > 0 ? 1 : 0;
                }
        state.counters["goals_of_42"] = double(goals);
        state.counters["saves_of_42"] = double(saves);
    }
}
BENCHMARK(BM_GoalsConcededByLevel)->DenseRange(0, 12, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ThousandTurnsSoak)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
