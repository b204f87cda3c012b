/*
 * Acts as an advertising network on the local machine: a load ends after a drawn delay with a
 * drawn or scripted outcome, and full-screen adverts go to the game's presenter. create hands out
 * a LocalAd whose State is shared with the jobs it queues, and show goes ahead only once a load
 * has brought that State to kLoaded. Listener callbacks run as jobs on the worker thread, while
 * work on the screen is done on the main thread. Adverts hold the shared core weakly, so load and
 * show do nothing once it is gone.
 */
#include "engine/services/LocalPrimaryAdService.h"

#include "engine/services/AdServices.h"

#include <algorithm>
#include <atomic>

namespace topbin {

const char* appStateName(AppState state) {
    return state == AppState::Foreground ? "Foreground" : "Background";
}

const char* formatName(AdFormat format) {
    switch (format) {
    case AdFormat::Banner:
        return "banner";
    case AdFormat::Interstitial:
        return "interstitial";
    case AdFormat::Rewarded:
        return "rewarded";
    case AdFormat::RewardedInterstitial:
        return "rewarded interstitial";
    case AdFormat::AppOpen:
        return "app open";
    }
    return "?";
}

namespace {
// The order must match the table in phaseName, which is indexed by these values. A normal advert
// goes from kLoading to kLoaded, kShowing and kUsed; another load starts it over.
enum Phase : int { kNew, kLoading, kLoaded, kShowing, kUsed, kFailed, kDestroyed };
const char* phaseName(int p) {
    static const char* names[] = {"not loaded", "loading", "loaded",   "showing",
                                  "shown",      "failed",  "destroyed"};
    return names[p];
}
} // namespace

// One advert. The listener and unit id never change after creation, so the thread may read them;
// the phase and the creative are atomics, read by both threads.
struct LocalPrimaryAdService::State {
    AdFormat format;
    std::string unitId;
    AdListener listener;
    AdOptions options;
    std::atomic<int> phase{kNew};
    std::atomic<uint32_t> creative{0};
    uint64_t load = 0; ///< main thread: which load is current (a new load outdates the last one)
    // The copy of load that the worker thread compares with the id its job was given.
    std::atomic<uint64_t> currentLoad{0};
};

namespace {

// The handle given to the caller. Queued jobs hold the State themselves, so dropping the handle
// does not cancel them.
class LocalAd : public PrimaryAd {
public:
    LocalAd(std::shared_ptr<LocalPrimaryAdService::State> s, std::weak_ptr<AdServiceCore> core, bool test)
        : s_(std::move(s)), core_(std::move(core)), test_(test) {}
    AdFormat format() const override { return s_->format; }
    const std::string& unitId() const override { return s_->unitId; }
    bool isLoaded() const override { return s_->phase.load() == kLoaded; }

    void load(const AdRequest&) override {
        auto core = core_.lock();
        if (!core || s_->phase == kDestroyed) return;
        s_->phase = kLoading;
        // A second load before the first is due raises the id from 1 to 2. The first job then
        // finds a mismatch and ends without a callback, so only the second reports.
        const uint64_t id = ++s_->load;
        s_->currentLoad = id;
        // Outcome, creative and delay are drawn here and not in the job, so the random sequence
        // follows the order of calls and not the timing of the threads.
        const AdLoadOutcome outcome = core->loadOutcome();
        const uint32_t creative = uint32_t(core->rng());
        // With the default latency of 0.3 to 1.2 seconds, a draw of 0.5 makes the job due 0.75
        // seconds from now.
        const double due = core->worker.now() + core->latency();
        std::weak_ptr<AdServiceCore> weakCore = core_;
        core->worker.at(due, [s = s_, id, outcome, creative, weakCore] {
            if (s->currentLoad != id || s->phase == kDestroyed) return; // outdated or gone
            if (outcome == AdLoadOutcome::Fill) {
                // Stored before the phase, so that a main thread that sees kLoaded also finds this
                // load's creative.
                s->creative = creative;
                s->phase = kLoaded;
                if (s->format == AdFormat::Banner)
                    if (auto c = weakCore.lock()) {
                        const bool top = s->options.bannerAtTop;
                        // The presenter may be used on the main thread only, so the banner is
                        // posted there. The core and the phase are checked again because either
                        // may have changed before the post runs.
                        c->main.post([s, weakCore, top] {
                            auto core = weakCore.lock();
                            if (core && core->presenter && s->phase == kLoaded)
                                core->presenter->showBanner(s->creative, top);
                        });
                    }
                if (s->listener.loaded) s->listener.loaded();
            } else {
                s->phase = kFailed;
                if (s->listener.failedToLoad)
                    s->listener.failedToLoad(outcome == AdLoadOutcome::NoFill
                                                 ? "No fill: no advert to show for this request"
                                                 : "Network error: the request timed out");
            }
        });
    }

    void show() override {
        auto core = core_.lock();
        if (!core) return;
        // Refusals go through the worker too, so the listener is not called from inside show. The
        // job keeps just the pointer, so the reason must be a string literal.
        auto fail = [&](const char* why) {
            core->worker.at(core->worker.now(), [s = s_, why] {
                if (s->listener.failedToShow) s->listener.failedToShow(why);
            });
        };
        if (s_->format == AdFormat::Banner) return; // a banner shows when it has loaded
        if (s_->phase != kLoaded) return fail("The advert has not loaded yet.");
        if (!core->presenter) return fail("There is no screen to show the advert on.");
        if (core->presenter->presenting()) return fail("Another full-screen advert is showing.");
        // Asked last, so that a scripted result or a draw is spent only on a show that could go
        // ahead. Unlike the refusals above, this failure uses up the advert, and it must be loaded
        // again.
        if (core->showFails()) {
            s_->phase = kUsed;
            return fail("The advert could not be played.");
        }
        const AdServiceSettings& set = core->settings;
        AdScreenRequest r;
        r.creative = s_->creative;
        r.testAdvert = test_;
        switch (s_->format) {
        case AdFormat::Rewarded:
        case AdFormat::RewardedInterstitial:
            r.kind = s_->format == AdFormat::Rewarded ? AdScreenKind::Rewarded
                                                      : AdScreenKind::RewardedInterstitial;
            r.rewarded = true;
            r.seconds = set.rewardedSeconds;
            // The player may close it at once, but then the reward is lost, as the ended hook
            // grants it for Watched only.
            r.closableAfter = 0;
            break;
        case AdFormat::AppOpen:
            r.kind = AdScreenKind::AppOpen;
            r.seconds = set.interstitialSeconds;
            r.closableAfter = 0; // the player came back to play: never held
            break;
        default:
            r.kind = AdScreenKind::Interstitial;
            r.seconds = set.interstitialSeconds;
            r.closableAfter = set.closableAfter;
        }
        // Drawn now because the generator belongs to the main thread. A draw of 0.5 gives 1000 +
        // 10000 = 11000.
        const long long micros = 1000 + (long long)(core->draw01() * 20000);
        std::weak_ptr<AdServiceCore> weakCore = core_;
        // The presenter may keep the hooks longer than the services live; with the core gone the
        // job is simply dropped.
        auto onThread = [weakCore](std::function<void()> job) {
            if (auto c = weakCore.lock()) c->worker.at(c->worker.now(), std::move(job));
        };
        AdScreenHooks hooks;
        hooks.impression = [onThread, s = s_] {
            onThread([s] {
                if (s->listener.impression) s->listener.impression();
            });
        };
        // The phase changes at once, while the callbacks wait for the worker. They share one job,
        // so a rewarded advert watched to the end reports paid, earnedReward and closed in that
        // order; any other ending reports closed alone.
        hooks.ended = [onThread, s = s_, rewarded = r.rewarded, micros](AdScreenEnd end) {
            s->phase = kUsed;
            onThread([s, rewarded, end, micros] {
                if (end == AdScreenEnd::Watched) {
                    if (s->listener.paid) s->listener.paid(AdValue{"USD", micros});
                    if (rewarded && s->listener.earnedReward) s->listener.earnedReward(AdReward{"coins", 1});
                }
                if (s->listener.closed) s->listener.closed();
            });
        };
        // Set before present, because an ended hook called from within it sets kUsed, which must
        // not be overwritten afterwards.
        s_->phase = kShowing;
        core->presenter->present(r, std::move(hooks));
        core->worker.at(core->worker.now(), [s = s_] {
            if (s->listener.opening) s->listener.opening();
        });
    }

    void destroy() override {
        // The exchange marks the advert destroyed and yields its earlier phase in one step, so
        // that a banner is hidden only if it had loaded. A load job that finds this phase ends
        // without a callback.
        const int was = s_->phase.exchange(kDestroyed);
        if (s_->format == AdFormat::Banner && was == kLoaded)
            if (auto core = core_.lock(); core && core->presenter) core->presenter->hideBanner();
    }

private:
    std::shared_ptr<LocalPrimaryAdService::State> s_;
    std::weak_ptr<AdServiceCore> core_;
    bool test_;
};

} // namespace

LocalPrimaryAdService::LocalPrimaryAdService(std::shared_ptr<AdServiceCore> core) : core_(std::move(core)) {}

LocalPrimaryAdService::~LocalPrimaryAdService() = default;

// The test device ids are read when an advert is created, so a change does not alter the test mark
// of existing adverts.
void LocalPrimaryAdService::setRequestConfiguration(const RequestConfiguration& configuration) {
    configuration_ = configuration;
}

void LocalPrimaryAdService::initialize(std::function<void(const std::string&)> done) {
    // Set at once, although done is called later, on the worker and after a drawn delay.
    initialized_ = true;
    core_->worker.at(core_->worker.now() + core_->latency(), [done = std::move(done)] {
        if (done) done("");
    });
}

int LocalPrimaryAdService::subscribeAppState(std::function<void(AppState)> handler) {
    const int token = core_->nextToken++;
    core_->appStateHandlers.emplace_back(token, std::move(handler));
    return token;
}

void LocalPrimaryAdService::unsubscribeAppState(int token) {
    // An unknown token removes nothing. A notification already queued holds its own copy of the
    // handler and still runs.
    std::erase_if(core_->appStateHandlers, [token](const auto& h) { return h.first == token; });
}

std::shared_ptr<PrimaryAd> LocalPrimaryAdService::create(AdFormat format, const std::string& unitId,
                                                         AdListener listener, AdOptions options) {
    auto s = std::make_shared<State>();
    s->format = format;
    s->unitId = unitId;
    s->listener = std::move(listener);
    s->options = options;
    // The list holds weak pointers and so keeps no advert alive; dropping the expired ones here
    // stops it from growing with each advert made.
    std::erase_if(adverts_, [](const std::weak_ptr<State>& w) { return w.expired(); });
    adverts_.push_back(s);
    // This machine counts as a test device whenever test devices are configured.
    return std::make_shared<LocalAd>(std::move(s), core_, !configuration_.testDeviceIds.empty());
}

void LocalPrimaryAdService::openAdInspector(std::function<void(const std::string&)> done) {
    // done is moved into the job, so reply can be used once per call, and each path below uses it
    // once.
    auto reply = [this, &done](std::string failure) {
        core_->worker.at(core_->worker.now(), [done = std::move(done), failure] {
            if (done) done(failure);
        });
    };
    if (!core_->presenter) return reply("there is no screen to open the inspector on");
    std::vector<std::string> lines;
    lines.push_back(std::string("Service: ") + (initialized_ ? "initialised" : "not initialised"));
    lines.push_back("Test devices: " + std::to_string(configuration_.testDeviceIds.size()));
    lines.push_back(std::string("Child-directed: ") +
                    (!configuration_.tagForChildDirectedTreatment   ? "unspecified"
                     : *configuration_.tagForChildDirectedTreatment ? "yes"
                                                                    : "no"));
    lines.push_back(std::string("Pause app while showing (iOS): ") + (iosPause_ ? "on" : "off"));
    const AdServiceSettings& set = core_->settings;
    // Adding 0.5 rounds to the nearest whole percent: 0.29 * 100 comes out just under 29 in
    // floating point and would otherwise be cut to 28.
    lines.push_back("Fill rate " + std::to_string(int(set.fillRate * 100 + 0.5)) + "%, errors " +
                    std::to_string(int(set.errorRate * 100 + 0.5)) + "%");
    // Adverts that were destroyed, or whose State nobody holds any more, are left out.
    for (auto& w : adverts_)
        if (auto s = w.lock(); s && s->phase != kDestroyed)
            lines.push_back(std::string(formatName(s->format)) + ": " + phaseName(s->phase));
    core_->presenter->showInspector(lines);
    reply("");
}

void LocalPrimaryAdService::runOnMainLoop(std::function<void()> work) { core_->main.post(std::move(work)); }

} // namespace topbin
