// A thousand rewarded flows back to back in the real "MainMenu", each from the player's click on
// the wheel's advert button through the house advert, watched to the end and collected or closed
// at once (a seeded two in three watched): every watched advert must grant its chance exactly
// once and no closed one any. Reports the counts and the resident memory after the first 100
// flows and at the end.
//   rewarded_flows_bench [FLOWS]

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/AdServices.h"
#include "game/GameComponents.h"
#include "game/ads/HouseAdvert.h"
#include "game/common/PrefKeys.h"
#include "game/flow/menumanager.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>

using namespace topbin;

namespace {
constexpr double kFrame = 1.0 / 60;

long residentKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void click(Engine& e, const std::string& path) {
    auto src = ScriptedInput::parseText(R"([{"t": )" + std::to_string(e.time().realTimeAsDouble() + 0.02) +
                                        R"(, "click": ")" + path + "\"}]");
    if (!src) std::exit(1);
    e.input().setSource(std::move(*src));
    for (int i = 0; i < 3; ++i)
        e.frame(kFrame);
}
} // namespace

int main(int argc, char** argv) {
    const int flows = argc > 1 ? std::atoi(argv[1]) : 1000;
    registerGameComponents();
    Random::seed(1);
    Log::setEcho(false);
    auto store = PrefsStore::inMemory();
    store->setInt(keys::kStartGame, 1);
    Engine engine;
    AdServiceSettings s;
    s.fillRate = 1;
    s.errorRate = 0;
    s.latencyMin = s.latencyMax = 0.1;
    s.rewardedSeconds = 0.25f;
    engine.ads().configure(s);
    engine.prefs().install(store.get());
    if (!engine.scenes().loadNow("MainMenu")) return 1;
    for (int i = 0; i < 12; ++i)
        engine.frame(kFrame);
    click(engine, "Menu/BottomBar/Wheel");
    auto* screen = dynamic_cast<HouseAdvert*>(engine.ads().presenter());
    std::mt19937 pick(7);
    int watched = 0, closed = 0, wrong = 0, notShown = 0;
    long kbAt100 = 0;
    for (int n = 0; n < flows; ++n) {
        const bool watch = pick() % 3 != 0;
        // The wheel offers its advert while the player has no chance: each flow starts with none.
        engine.prefs().setInt(keys::kChance, 0);
        engine.frame(kFrame);
        engine.frame(kFrame);
        const int before = engine.prefs().getInt(keys::kChance);
        click(engine, "Menu/FortuneWheel/Card/Chance");
        if (!screen->presenting()) {
            ++notShown;
            for (int i = 0; i < 12; ++i)
                engine.frame(kFrame);
            continue;
        }
        if (watch)
            while (screen->elapsed() < s.rewardedSeconds)
                engine.frame(kFrame);
        click(engine, "HouseAdvert/Screen/Close");
        for (int i = 0; i < 10; ++i) // the callbacks, and the next advert's load
            engine.frame(kFrame);
        const int got = engine.prefs().getInt(keys::kChance) - before;
        (watch ? watched : closed) += 1;
        if (got != (watch ? 1 : 0)) ++wrong;
        if (n == 99) kbAt100 = residentKb();
    }
    std::printf("%d flows: %d watched, %d closed early, %d not shown; flows granting wrongly: %d\n", flows,
                watched, closed, notShown, wrong);
    std::printf("resident memory: %ld kB after 100 flows, %ld kB after %d\n", kbAt100, residentKb(), flows);
    return wrong == 0 && notShown == 0 ? 0 : 1;
}
