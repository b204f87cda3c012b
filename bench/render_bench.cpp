// The real "GamePlay" scene drawn in a window: frames per second (the median frame of each run of
// 600), draw calls per frame, and the cost of the renderer alone. samples: multisampling, which
// the renderer leaves off on a software rasterizer. Runs on whatever video driver
// SDL picks: under Xvfb (DISPLAY set) it is the X11 window the player gets; with
// SDL_VIDEODRIVER=offscreen it needs no X server.

#include "WindowSession.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/gl/Gl.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/SceneManager.h"
#include "game/GameComponents.h"
#include "game/common/PrefKeys.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

using namespace topbin;

namespace {

constexpr int kFramesPerRun = 600;

// The 3D scene alone, without the UI over it.
bool open(bench::WindowSession& s, int width, int height, int samples = 1) {
    bench::WindowSessionOptions o;
    o.width = width, o.height = height, o.samples = samples, o.ui = false;
    o.prefs = [](Prefs& p) { p.setString(keys::kMode, "practice"); };
    return bench::open(s, o);
}

void BM_GamePlayWindowFrame(benchmark::State& state) {
    bench::WindowSession s;
    if (!open(s, int(state.range(0)), int(state.range(1)), int(state.range(2)))) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    bench::timeFrames(state, s);
    s.engine->setRenderHook(nullptr);
}
BENCHMARK(BM_GamePlayWindowFrame)
    ->ArgNames({"w", "h", "samples"})
    ->Args({540, 960, 1})
    ->Args({960, 540, 1})
    ->Args({540, 960, 4}) // what a real GPU gets; llvmpipe draws without it
    ->Iterations(kFramesPerRun)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(true);

// The renderer's own CPU cost: collecting, sorting and issuing the draws, finished with glFinish.
void BM_RenderOnly(benchmark::State& state) {
    bench::WindowSession s;
    if (!open(s, 540, 960)) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    for (auto _ : state) {
        s.renderer->render(*s.engine, s.window->drawableWidth(), s.window->drawableHeight());
        glFinish();
    }
    s.engine->setRenderHook(nullptr);
}
BENCHMARK(BM_RenderOnly)->Iterations(kFramesPerRun)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
