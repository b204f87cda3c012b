// A career match in a window with every match panel showing at once, over the game going on
// behind them: the start card, the banner, the tutorial hint, the level hint, the clock, and the
// pause, won, lost, end-of-match and three-more-shots panels with their figures. Frames per second
// as the median frame of each run of 600. Under Xvfb (DISPLAY set) it is the X11 window a player
// gets; with SDL_VIDEODRIVER=offscreen it needs no X server.

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/TextLabel.h"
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

bool open(Session& s, int width, int height) {
    registerGameComponents();
    Log::setEcho(false);
    s.engine = std::make_unique<Engine>(EngineConfig{width, height});
    Prefs& p = s.engine->prefs();
    p.setString(keys::kMode, "kickoff");
    p.setInt(keys::kLevelSelected, 5);
    p.setInt(keys::kTarget, 8);
    p.setInt(keys::kShots, 11);
    WindowConfig config;
    config.width = width, config.height = height, config.vsync = false;
    s.window = Window::open(config, s.error);
    if (!s.window) return false;
    s.renderer = std::make_unique<GlRenderer>();
    if (!s.renderer->init(s.error)) return false;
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
    for (const char* path :
         {"MatchPanels/Hud/Start", "MatchPanels/Hud/Banner/Box", "MatchPanels/Hud/Tutorial",
          "MatchPanels/Hud/KickoffHints/Hint0", "MatchPanels/Modals/Pause", "MatchPanels/Modals/Complete",
          "MatchPanels/Modals/Fail", "MatchPanels/Modals/Finish", "MatchPanels/Modals/Reward"}) {
        SceneObject* o = s.engine->find(path);
        if (!o) {
            s.error = std::string("no ") + path;
            return false;
        }
        o->setActive(true);
    }
    s.engine->find("MatchPanels/Hud/Clock")->getComponent<TextLabel>()->setEnabled(true);
    return true;
}

void BM_MatchPanelsWindowFrame(benchmark::State& state) {
    Session s;
    if (!open(s, int(state.range(0)), int(state.range(1)))) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    using Clock = std::chrono::steady_clock;
    std::vector<double> frameMs;
    frameMs.reserve(kFramesPerRun);
    long drawCalls = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        s.window->pollEvents(*s.engine);
        s.engine->frame(1.0 / 60.0);
        s.window->swap();
        frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        drawCalls += s.renderer->stats().drawCalls;
    }
    if (!s.engine->find("MatchPanels/Modals/Figures")->activeSelf())
        state.SkipWithError("the panels' figures did not show");
    std::nth_element(frameMs.begin(), frameMs.begin() + long(frameMs.size() / 2), frameMs.end());
    state.counters["fps_median"] = 1000.0 / frameMs[frameMs.size() / 2];
    state.counters["drawCalls"] = double(drawCalls) / double(state.iterations());
    s.engine->setRenderHook(nullptr);
}
BENCHMARK(BM_MatchPanelsWindowFrame)
    ->ArgNames({"w", "h"})
    ->Args({540, 960})
    ->Args({960, 540})
    ->Iterations(kFramesPerRun)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
