// The real "GamePlay" scene drawn in a window: frames per second (the median frame of each run of
// 600), draw calls per frame, and the cost of the renderer alone. samples: multisampling, which
// the renderer leaves off on a software rasterizer. Runs on whatever video driver
// SDL picks: under Xvfb (DISPLAY set) it is the X11 window the player gets; with
// SDL_VIDEODRIVER=offscreen it needs no X server.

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

struct Session {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Window> window;
    std::unique_ptr<GlRenderer> renderer;
    std::string error;
};

bool open(Session& s, int width, int height, int samples = 1) {
    registerGameComponents();
    Log::setEcho(false);
    s.engine = std::make_unique<Engine>(EngineConfig{width, height});
    s.engine->prefs().setString(keys::kMode, "practice");
    WindowConfig config;
    config.width = width, config.height = height, config.vsync = false;
    s.window = Window::open(config, s.error);
    if (!s.window) return false;
    s.renderer = std::make_unique<GlRenderer>();
    if (!s.renderer->init(s.error)) return false;
    s.renderer->setSamples(samples);
    if (Status loaded = s.engine->scenes().loadNow("GamePlay"); !loaded) {
        s.error = loaded.error();
        return false;
    }
    s.engine->setRenderHook(
        [&s] { s.renderer->render(*s.engine, s.window->drawableWidth(), s.window->drawableHeight()); });
    for (int i = 0; i < 30; ++i) { // textures uploaded, the turn prepared
        s.engine->frame(1.0 / 60.0);
        s.window->swap();
    }
    return true;
}

void BM_GamePlayWindowFrame(benchmark::State& state) {
    Session s;
    if (!open(s, int(state.range(0)), int(state.range(1)), int(state.range(2)))) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    using Clock = std::chrono::steady_clock;
    std::vector<double> frameMs;
    frameMs.reserve(kFramesPerRun);
    long drawCalls = 0, triangles = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        s.window->pollEvents(*s.engine);
        s.engine->frame(1.0 / 60.0);
        s.window->swap();
        frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        drawCalls += s.renderer->stats().drawCalls;
        triangles += s.renderer->stats().triangles;
    }
    std::nth_element(frameMs.begin(), frameMs.begin() + long(frameMs.size() / 2), frameMs.end());
    const double median = frameMs[frameMs.size() / 2];
    const double n = double(state.iterations());
    state.counters["fps_median"] = 1000.0 / median;
    state.counters["drawCalls"] = double(drawCalls) / n;
    state.counters["triangles"] = double(triangles) / n;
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
    Session s;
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
