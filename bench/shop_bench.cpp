// The menu's shop drawn in a window with its UI, as a player sees it: frames per second (the median
// frame of each run of 600) with each section on its stand in the dressing room, and the slowest
// frame while the player browses all 12 kickers with the arrow (every model is in the scene, so a
// browse only shows one and hides another). The shop is opened and browsed by clicks through the
// player's input path. Under Xvfb (DISPLAY set) it is the X11 window the player gets.

#include "WindowSession.h"
#include "engine/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Window.h"
#include "engine/prefs/Prefs.h"
#include "game/common/PrefKeys.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace topbin;

namespace {

constexpr int kFramesPerRun = 600;
constexpr const char* kTabs[] = {"Menu/Shop/Tabs/Kickers", "Menu/Shop/Tabs/Keepers",
                                 "Menu/Shop/Tabs/Stadiums", "Menu/Shop/Tabs/Balls"};

/// Clicks the elements in order, one every `gap` seconds of the engine's clock, drawing every frame;
/// returns each frame's wall time in milliseconds.
std::vector<double> clickThrough(bench::WindowSession& s, const std::vector<std::string>& paths, double gap,
                                 double tail) {
    const double t0 = s.engine->time().realTimeAsDouble() + 0.05;
    std::string json = "[";
    for (size_t i = 0; i < paths.size(); ++i)
        json += std::string(i ? "," : "") + R"({"t": )" + std::to_string(t0 + gap * double(i)) +
                R"(, "click": ")" + paths[i] + "\"}";
    json += "]";
    std::string error;
    auto parsed = ScriptedInput::parseText(json);
    if (parsed) s.engine->input().setSource(std::move(*parsed));
    std::vector<double> ms;
    const double end = t0 + gap * double(paths.size()) + tail;
    while (s.engine->time().realTimeAsDouble() < end)
        ms.push_back(bench::timedFrame(s));
    return ms;
}

bool openShop(bench::WindowSession& s, int width, int height, int section) {
    bench::WindowSessionOptions o;
    o.width = width, o.height = height, o.scene = "MainMenu";
    o.prefs = [](Prefs& p) {
        p.setInt(keys::kStartGame, 1);
        p.setInt(keys::kGameplay, 1);
        p.setInt(keys::kScore, 900);
    };
    if (!bench::open(s, o)) return false;
    clickThrough(s, {"Menu/BottomBar/Shop", kTabs[section]}, 0.1, 0.1);
    bench::warmUp(s);
    return true;
}

void BM_ShopWindowFrame(benchmark::State& state) {
    bench::WindowSession s;
    if (!openShop(s, int(state.range(0)), int(state.range(1)), int(state.range(2)))) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    bench::timeFrames(state, s);
}
BENCHMARK(BM_ShopWindowFrame)
    ->ArgNames({"w", "h", "section"})
    ->ArgsProduct({{540}, {960}, {0, 1, 2, 3}})
    ->Args({960, 540, 0})
    ->Iterations(kFramesPerRun)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(true);

// Twelve presses of the right arrow, a quarter second apart, round all the kickers and back to
// the first: the slowest frame of the browse, and the median.
void BM_ShopBrowseKickers(benchmark::State& state) {
    bench::WindowSession s;
    if (!openShop(s, 540, 960, 0)) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    const std::vector<std::string> presses(12, "Menu/Shop/Sections/Section0/Right");
    double slowest = 0;
    std::vector<double> all;
    for (auto _ : state) {
        std::vector<double> ms = clickThrough(s, presses, 0.25, 0.25);
        slowest = std::max(slowest, *std::max_element(ms.begin(), ms.end()));
        all.insert(all.end(), ms.begin(), ms.end());
    }
    state.counters["fps_slowest_frame"] = 1000.0 / slowest;
    state.counters["ms_slowest_frame"] = slowest;
    state.counters["fps_median"] = bench::medianFps(all);
    state.counters["frames"] = double(all.size());
}
BENCHMARK(BM_ShopBrowseKickers)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
