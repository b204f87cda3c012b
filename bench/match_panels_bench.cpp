// A career match in a window, UI drawn, with every match panel showing at once, over the game going on
// behind them: the start card, the banner, the tutorial hint, the level hint, the clock, and the
// pause, won, lost, end-of-match and three-more-shots panels with their figures. Frames per second
// as the median frame of each run of 600. Under Xvfb (DISPLAY set) it is the X11 window a player
// gets; with SDL_VIDEODRIVER=offscreen it needs no X server.

#include "WindowSession.h"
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

bool open(bench::WindowSession& s, int width, int height) {
    bench::WindowSessionOptions o;
    o.width = width, o.height = height;
    o.prefs = [](Prefs& p) {
        p.setString(keys::kMode, "kickoff");
        p.setInt(keys::kLevelSelected, 5);
        p.setInt(keys::kTarget, 8);
        p.setInt(keys::kShots, 11);
    };
    if (!bench::open(s, o)) return false;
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
    bench::warmUp(s);
    return true;
}

void BM_MatchPanelsWindowFrame(benchmark::State& state) {
    bench::WindowSession s;
    if (!open(s, int(state.range(0)), int(state.range(1)))) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    bench::timeFrames(state, s);
    if (!s.engine->find("MatchPanels/Modals/Figures")->activeSelf())
        state.SkipWithError("the panels' figures did not show");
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
