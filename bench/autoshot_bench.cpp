// Frame cost of the real "GamePlay" scene headless while an automatic shot is in the air: the
// shooter steering the ball along its path, the keeper reading and diving, the wall standing. Only
// the frames from the kick to the result are timed; the turn's preparation and the wait before the
// kick run between them. Also the balance lab's turn: one whole automatic shot, wait included.

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/GameComponents.h"
#include "game/ai/BalanceLab.h"
#include "game/ai/DemoShoot.h"
#include "game/ai/ShootAI.h"
#include "game/keeper/GoalDetermine.h"
#include "game/shot/Wall.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "AllocationCounter.h"

using topbin::bench::gAllocations;

using namespace topbin;

namespace {

constexpr double kFrame = 1.0 / 60.0;

std::unique_ptr<LabTurns> openLab(Engine& engine) {
    registerGameComponents();
    Log::setEcho(false);
    auto lab = LabTurns::open(engine);
    if (!lab) {
        std::fprintf(stderr, "%s\n", lab.error().c_str());
        std::exit(1);
    }
    (*lab)->setKeeperLevel(12); // the longest dives and slides
    (*lab)->setWallKick(true);
    return std::move(*lab);
}

void BM_GamePlayFrameAutomaticShot(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Engine engine;
    auto lab = openLab(engine);
    bool live = false;
    int owner = 0, shots = 0, wallStanding = 0;
    GoalDetermine::EventFinishShoot.add(&owner, [&](bool, Area) { live = false; });
    std::vector<double> frameUs;
    long allocations = 0;
    for (auto _ : state) {
        if (!live) {
            // A new turn, its wait, and the kick: not timed.
            Random::seed(shotSeed(1, shots, 0));
            DemoShoot::share->Reset(true);
            for (int i = 0; i < 90; ++i)
                engine.frame(kFrame);
            wallStanding += alive(Wall::share) && Wall::share->IsWall();
            Random::seed(shotSeed(1, shots, 1));
            ShootAI::shareAI->shoot(Direction::Both, kLabCurveLevel, 0.5f);
            live = true;
            ++shots;
        }
        const long before = gAllocations.load(std::memory_order_relaxed);
        const auto t = Clock::now();
        engine.frame(kFrame);
        const double seconds = std::chrono::duration<double>(Clock::now() - t).count();
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        state.SetIterationTime(seconds);
        frameUs.push_back(seconds * 1e6);
    }
    GoalDetermine::EventFinishShoot.removeAll(&owner);
    std::sort(frameUs.begin(), frameUs.end());
    state.counters["median_frame_us"] = frameUs[frameUs.size() / 2];
    state.counters["p99_frame_us"] = frameUs[frameUs.size() * 99 / 100];
    state.counters["shots"] = shots;
    state.counters["wall_standing"] = shots ? double(wallStanding) / shots : 0;
    state.counters["allocs/frame"] = double(allocations) / double(frameUs.size());
    lab.reset();
}
BENCHMARK(BM_GamePlayFrameAutomaticShot)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(20000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One whole turn of the lab (prepare, wait 1.5 s, kick, result), as the lab's workers run it.
void BM_LabTurn(benchmark::State& state) {
    Engine engine;
    auto lab = openLab(engine);
    lab->setWallKick(false);
    int shot = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(lab->turn(1, shot++, 0.5f, kLabCurveLevel, false));
    lab.reset();
}
BENCHMARK(BM_LabTurn)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
