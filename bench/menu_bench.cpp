// The real "MainMenu" scene drawn in a window with its UI: frames per second (the median frame of
// each run of 600) with each page of the menu showing as a player sees it (the level grid scrolled
// halfway), and with every panel and overlay showing at once, more than the menu ever draws. Under Xvfb
// (DISPLAY set) it is the X11 window the player gets; with SDL_VIDEODRIVER=offscreen it needs no X server.

#include "WindowSession.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Window.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiSystem.h"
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

// What shows: 0 the main panel, 1 the modes, 2 the level grid, 3 the settings, 4 everything.
constexpr const char* kPages[] = {"Main", "Modes", "Levels", "Settings"};

bool open(bench::WindowSession& s, int width, int height, int page, const char* scene = "MainMenu") {
    bench::WindowSessionOptions o;
    o.width = width, o.height = height, o.scene = scene;
    o.prefs = [](Prefs& p) {
        p.setInt(keys::kStartGame, 1);
        p.setInt(keys::kLevelUnlock, 30);
        p.setInt(keys::kKickoff, 25);
    };
    if (!bench::open(s, o)) return false;
    if (std::string_view(scene) != "MainMenu") return true;
    if (page == 4) {
        for (const char* p : {"Main", "BottomBar", "Modes", "Levels", "Settings", "Shop", "HighScore",
                              "FortuneWheel", "Congrats", "Notice", "Quit", "TryYourLuck", "Loading"})
            if (SceneObject* o = s.engine->find(std::string("Menu/") + p)) o->setActive(true);
    } else if (page > 0) {
        s.engine->find("Menu/Main")->setActive(false);
        s.engine->find("Menu/BottomBar")->setActive(false);
        s.engine->find(std::string("Menu/") + kPages[page])->setActive(true);
    }
    if (SceneObject* grid = s.engine->find("Menu/Levels/Scroll"))
        grid->getComponent<ScrollView>()->scrollTo({0, 400}, s.engine->ui().screenSize());
    bench::warmUp(s);
    return true;
}

void BM_MenuWindowFrame(benchmark::State& state) {
    bench::WindowSession s;
    if (!open(s, int(state.range(0)), int(state.range(1)), int(state.range(2)))) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    bench::timeFrames(state, s);
}
BENCHMARK(BM_MenuWindowFrame)
    ->ArgNames({"w", "h", "page"})
    ->ArgsProduct({{540}, {960}, {0, 1, 2, 3, 4}})
    ->ArgsProduct({{960}, {540}, {0, 2, 4}})
    ->Iterations(kFramesPerRun)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(true);

// From the loading screen asking for the menu to the menu's first frame on the screen: the frame
// that asks (the switch comes at its end), then the menu's first frame, drawn and swapped. Each
// run starts a new engine, so the menu's files are read cold, as at a player's first visit.
void BM_MenuLoadToFirstFrame(benchmark::State& state) {
    bench::WindowSession s;
    if (!open(s, 540, 960, 0, "Loading")) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto t0 = Clock::now();
        s.engine->scenes().loadScene("MainMenu");
        int frames = 0;
        do {
            s.window->pollEvents(*s.engine);
            s.engine->frame(1.0 / 60.0);
            s.window->swap();
            ++frames;
        } while (s.engine->scenes().activeSceneName() != "MainMenu" || frames < 2);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        state.PauseTiming();
        s.engine->scenes().loadScene("Loading");
        for (int i = 0; i < 3; ++i) {
            s.engine->frame(1.0 / 60.0);
            s.window->swap();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MenuLoadToFirstFrame)
    ->Iterations(1)
    ->Repetitions(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
