// The shop's dressing room with a kicker on the podium and the shop kicker on his bench
// ("ShopRoomView", the shop camera's parked view) drawn in a window: frames per second (the median
// frame of each run of 600, and the slowest), draw calls and triangles per frame, portrait and
// landscape. Under Xvfb (DISPLAY set) it is the X11 window the player gets; with
// SDL_VIDEODRIVER=offscreen it needs no X server.

#include "WindowSession.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace topbin;

namespace {

constexpr int kFramesPerRun = 600;

void BM_ShopRoomWindowFrame(benchmark::State& state) {
    bench::WindowSession s;
    bench::WindowSessionOptions o;
    o.width = int(state.range(0)), o.height = int(state.range(1)), o.scene = "ShopRoomView", o.ui = false;
    if (!bench::open(s, o)) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    const std::vector<double> frameMs = bench::timeFrames(state, s);
    if (!frameMs.empty())
        state.counters["fps_worst"] = 1000.0 / *std::max_element(frameMs.begin(), frameMs.end());
    s.engine->setRenderHook(nullptr);
}
BENCHMARK(BM_ShopRoomWindowFrame)
    ->ArgNames({"w", "h"})
    ->Args({540, 960})
    ->Args({960, 540})
    ->Iterations(kFramesPerRun)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
