// Frame cost of the real "GamePlay" scene headless, with the ball in flight, and the heap
// allocations a steady-state frame makes (there should be none); the headless start and the worst
// frame of a run of turns.

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "game/GameComponents.h"
#include "game/common/PrefKeys.h"
#include "game/shot/Shoot.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "AllocationCounter.h"
#include "GamePlayScene.h"

using topbin::bench::gAllocations;

using namespace topbin;

namespace {

// Loads the scene and kicks a long, high shot so the ball stays in the air for the whole run.
std::unique_ptr<Engine> startFlight() {
    auto engine = bench::loadGamePlayScene();
    Shoot& s = *Shoot::share;
    s.reset(0, -30);
    s.mouseBegin(Vec3(270, 100, 0));
    s.mouseMove(Vec3(270, 900, 0));
    for (int i = 0; i < 5; ++i)
        engine->frame(1.0 / 60.0);
    return engine;
}

void BM_GamePlayFrameBallInFlight(benchmark::State& state) {
    auto engine = startFlight();
    Shoot& s = *Shoot::share;
    long allocations = 0;
    int frames = 0;
    for (auto _ : state) {
        // Keep the ball in flight: put it back at the start of its path every 30 frames.
        if (frames % 30 == 0) {
            state.PauseTiming();
            s._ball->transform().setPosition(Vec3(0, 2, -30));
            s._ball->setVelocity(Vec3(0, 8, s._zVelocity));
            engine->frame(1.0 / 60.0);
            state.ResumeTiming();
        }
        long before = gAllocations.load(std::memory_order_relaxed);
        engine->frame(1.0 / 60.0);
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        ++frames;
    }
    state.counters["allocs/frame"] = benchmark::Counter(double(allocations) / double(frames));
    state.counters["objects"] = double(engine->objects().size());
}
BENCHMARK(BM_GamePlayFrameBallInFlight)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A headless start (the scene loaded and its first frame run), then 20 s of play: a kick at every
// new turn, the result, the reset. The worst frame counts from the second second on, once the
// first frame's one-off work is done; start_ms is the start itself.
void BM_HeadlessStartAndWorstFrame(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto begin = Clock::now();
        auto engine = bench::loadGamePlayScene();
        const double startMs = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
        int owner = 0;
        bool newTurn = true;
        Shoot::EventDidPrepareNewTurn.add(&owner, [&] { newTurn = true; });
        std::vector<double> frameUs;
        for (int i = 0; i < 60 * 20; ++i) {
            if (newTurn) {
                newTurn = false;
                Shoot::share->mouseBegin(Vec3(270, 120, 0));
                Shoot::share->mouseMove(Vec3(300, 420, 0));
            }
            const auto t = Clock::now();
            engine->frame(1.0 / 60.0);
            if (i >= 60)
                frameUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t).count());
        }
        Shoot::EventDidPrepareNewTurn.removeAll(&owner);
        std::sort(frameUs.begin(), frameUs.end());
        state.counters["start_ms"] = startMs;
        state.counters["worst_frame_us"] = frameUs.back();
        state.counters["p999_frame_us"] = frameUs[frameUs.size() * 999 / 1000];
        state.counters["median_frame_us"] = frameUs[frameUs.size() / 2];
    }
}
BENCHMARK(BM_HeadlessStartAndWorstFrame)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
