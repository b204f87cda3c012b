// The advertising services under a running match: 100 load and show cycles of the rewarded advert
// (asked for, shown on the house advert, watched and closed, reloaded) in the real "GamePlay" scene,
// with frames paced at 60 a second on the wall clock and the services in their windowed mode (the
// main loop never waits for them). Reports the longest frame with the cycles and in the same
// scene without them, and how many frames each service callback waited between the services'
// thread and its handler on the main loop.
//   ads_frames_bench [CYCLES]

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/AdServices.h"
#include "game/GameComponents.h"
#include "game/ads/AdsController.h"
#include "game/ads/HouseAdvert.h"
#include "game/common/PrefKeys.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace topbin;
using Clock = std::chrono::steady_clock;

namespace {

struct Frames {
    double longestMs = 0;
    std::vector<double> ms;
};

AdServiceSettings quick() {
    AdServiceSettings s;
    s.fillRate = 1;
    s.errorRate = 0;
    s.latencyMin = 0.05;
    s.latencyMax = 0.15;
    s.rewardedSeconds = 0.25f;
    s.interstitialSeconds = 0.25f;
    s.closableAfter = 0.1f;
    return s;
}

/// Runs the match for `frames` paced frames; `each` runs before every frame. Frame times are the
/// engine's work only (not the pacing sleep).
Frames run(bool cycles, int cyclesWanted, int& cyclesDone, std::atomic<int>* frameNo) {
    auto store = PrefsStore::inMemory();
    Engine engine;
    engine.ads().configure(quick());
    engine.ads().setDeterministic(false);
    engine.prefs().install(store.get());
    engine.prefs().setString(keys::kMode, "practice");
    if (!engine.scenes().loadNow("GamePlay")) std::exit(1);
    Frames f;
    const auto period = std::chrono::microseconds(16667);
    auto next = Clock::now();
    auto last = Clock::now();
    cyclesDone = 0;
    int frame = 0;
    bool asked = false;
    const int maxFrames = cycles ? 100000 : 2400;
    while (frame < maxFrames && (!cycles || cyclesDone < cyclesWanted)) {
        const auto t0 = Clock::now();
        const double dt = std::chrono::duration<double>(t0 - last).count();
        last = t0;
        if (cycles) {
            AdsController& ads = *AdsController::_instance;
            auto* screen = dynamic_cast<HouseAdvert*>(engine.ads().presenter());
            if (!asked && ads.rewardedAd && ads.rewardedAd->isLoaded()) {
                ads.ShowRewardedWithFallback();
                asked = screen->presenting();
            } else if (asked && screen->presenting() && screen->elapsed() >= 0.25f) {
                screen->Close();
                asked = false;
                ++cyclesDone;
            }
        }
        engine.frame(frame == 0 ? 1.0 / 60 : dt);
        if (frameNo)
            frameNo->store(++frame);
        else
            ++frame;
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (frame > 30) { // past the scene's first frames (its starts, first draws of assets)
            f.ms.push_back(ms);
            f.longestMs = std::max(f.longestMs, ms);
        }
        next += period;
        std::this_thread::sleep_until(next);
    }
    return f;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[size_t(p * double(v.size() - 1))];
}

} // namespace

int main(int argc, char** argv) {
    const int cycles = argc > 1 ? std::atoi(argv[1]) : 100;
    registerGameComponents();
    Random::seed(1);
    Log::setEcho(false);
    int done = 0;
    Frames base = run(false, 0, done, nullptr);
    Frames with = run(true, cycles, done, nullptr);
    std::printf("without adverts: %zu frames, longest %.2f ms, p99 %.2f ms\n", base.ms.size(), base.longestMs,
                percentile(base.ms, 0.99));
    std::printf(
        "with %d load/show cycles: %zu frames, longest %.2f ms, p99 %.2f ms, frames above 20 ms: %ld\n", done,
        with.ms.size(), with.longestMs, percentile(with.ms, 0.99),
        long(std::count_if(with.ms.begin(), with.ms.end(), [](double m) { return m > 20; })));

    // How many frames a callback waits from the services' thread to its handler.
    {
        Engine engine;
        AdServiceSettings s = quick();
        engine.ads().configure(s);
        engine.ads().setDeterministic(false);
        std::atomic<int> frameNo{0};
        std::vector<int> waits;
        std::vector<std::shared_ptr<PrimaryAd>> ads;
        PrimaryAdService& p = engine.ads().primary();
        for (int i = 0; i < 200; ++i) {
            AdListener l;
            l.loaded = [&] {
                const int at = frameNo.load();
                p.runOnMainLoop([&, at] { waits.push_back(frameNo.load() - at); });
            };
            ads.push_back(p.create(AdFormat::Interstitial, "u", l));
            ads.back()->load({});
        }
        const auto start = Clock::now();
        while (waits.size() < 200 && Clock::now() - start < std::chrono::seconds(5)) {
            engine.frame(1.0 / 60);
            frameNo.store(frameNo.load() + 1);
            std::this_thread::sleep_for(std::chrono::microseconds(16667));
        }
        const int most = waits.empty() ? -1 : *std::max_element(waits.begin(), waits.end());
        std::printf(
            "callbacks: %zu of 200 delivered, at most %d frame(s) from the services' thread to the handler\n",
            waits.size(), most);
    }
    return 0;
}
