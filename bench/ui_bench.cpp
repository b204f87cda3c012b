// What the UI's share of a frame costs in the real "GamePlay" scene with the tuning panels shown:
// a frame in which the mouse moves over the screen (each move is hit-tested for hover), a frame
// with no input for comparison, one hit-test, and the heap allocations of each frame.

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/ui/UiSystem.h"
#include "game/tuning/TuningPanels.h"

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "GamePlayScene.h"

using namespace topbin;

namespace {

std::unique_ptr<Engine> panelsShown() {
    auto engine = bench::loadGamePlayScene(2);
    engine->find("KeeperPanels")->getComponent<TuningPanels>()->toggle();
    engine->input().setSource(std::make_unique<EventInput>());
    engine->frame(1.0 / 60.0);
    return engine;
}

// A point that sweeps the screen, over widgets and between them.
Vec2 sweep(int i) { return Vec2(float((i * 37) % 540), float((i * 53) % 960)); }

void BM_FrameMouseMoving(benchmark::State& state) {
    auto engine = panelsShown();
    const bool moving = state.range(0) != 0;
    long allocations = 0;
    int frames = 0;
    for (auto _ : state) {
        long before = bench::allocations();
        if (moving) engine->input().pushPointer(PointerAction::Move, sweep(frames));
        engine->frame(1.0 / 60.0);
        allocations += bench::allocations() - before;
        ++frames;
    }
    state.counters["allocs/frame"] = benchmark::Counter(double(allocations) / double(frames));
}
BENCHMARK(BM_FrameMouseMoving)
    ->ArgName("moving")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_HitTest(benchmark::State& state) {
    auto engine = panelsShown();
    int i = 0;
    long allocations = 0;
    for (auto _ : state) {
        long before = bench::allocations();
        benchmark::DoNotOptimize(engine->ui().pointer().hitTest(sweep(i++)));
        allocations += bench::allocations() - before;
    }
    state.counters["allocs/test"] = benchmark::Counter(double(allocations) / double(i));
}
BENCHMARK(BM_HitTest)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
