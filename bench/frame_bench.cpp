// Frame cost of the real "GamePlay" scene headless, with the ball in flight, and the heap
// allocations a steady-state frame makes (there should be none).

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

} // namespace

BENCHMARK_MAIN();
