// Frame cost of the real "GamePlay" scene headless with the free-kick wall standing, beside the
// same frame without it, the ball in flight over the wall; and the cost of building a wall.

#include "engine/Engine.h"
#include "engine/physics/RigidBody.h"
#include "game/ai/DemoShoot.h"
#include "game/shot/Shoot.h"
#include "game/shot/Wall.h"

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "GamePlayScene.h"

using namespace topbin;

namespace {

void BM_GamePlayFrame(benchmark::State& state) {
    const bool wall = state.range(0) != 0;
    auto engine = bench::loadGamePlayScene();
    Shoot& s = *Shoot::share;
    s.reset(0, -30);
    DemoShoot::share->IsWallKick(wall);
    s.mouseBegin(Vec3(270, 100, 0));
    s.mouseMove(Vec3(270, 900, 0));
    int frames = 0;
    long allocations = 0;
    for (auto _ : state) {
        // A high ball that stays in the air: back to the start of its path every 30 frames.
        if (frames % 30 == 0) {
            state.PauseTiming();
            s._ball->transform().setPosition(Vec3(0, 3, -30));
            s._ball->setVelocity(Vec3(0, 9, s._zVelocity));
            engine->frame(1.0 / 60.0);
            state.ResumeTiming();
        }
        const long before = bench::allocations();
        engine->frame(1.0 / 60.0);
        allocations += bench::allocations() - before;
        ++frames;
    }
    state.counters["allocs/frame"] = benchmark::Counter(double(allocations) / double(frames));
    state.counters["defenders"] = double(wall ? Wall::share->_bodies.size() : 0);
}
BENCHMARK(BM_GamePlayFrame)
    ->ArgName("wall")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_SetWall(benchmark::State& state) {
    auto engine = bench::loadGamePlayScene();
    Wall& w = *Wall::share;
    w.IsWall(true);
    float x = -12;
    for (auto _ : state) {
        w.setWall(Vec3(x, 0.16f, -22));
        x = x > 12 ? -12 : x + 0.37f;
    }
}
BENCHMARK(BM_SetWall)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
