/*
 * Acts out a video advert service on local means: a shared core supplies the worker that runs the
 * callbacks, the load outcomes and the presenter that shows the advert. A placement must pass
 * through initialize, load and show in that order, and a call made too early is answered through
 * the listener's failed callback. load queues a job that stores a creative in the mutex-guarded
 * state, and show takes it out again before presenting. Queued jobs hold that state by shared
 * pointer, so they do not need the service object to outlive them.
 */
#include "engine/services/LocalSecondaryAdService.h"

#include "engine/services/AdServices.h"

#include <array>
#include <string_view>

namespace topbin {

// The table is indexed by the enum's numeric value, here and in the three functions below, so a
// new enumerator needs its name at the same position.
const char* errorName(InitializationError e) {
    static const char* n[] = {"UNKNOWN", "INTERNAL_ERROR", "INVALID_ARGUMENT", "AD_BLOCKER_DETECTED"};
    return n[int(e)];
}
const char* errorName(LoadError e) {
    static const char* n[] = {"UNKNOWN",          "INITIALIZE_FAILED", "INTERNAL_ERROR",
                              "INVALID_ARGUMENT", "NO_FILL",           "TIMEOUT"};
    return n[int(e)];
}
// ShowError::AlreadyShowing has the value 5 and so picks the sixth entry, "ALREADY_SHOWING".
const char* errorName(ShowError e) {
    static const char* n[] = {"NOT_INITIALIZED", "NOT_READY",       "VIDEO_PLAYER_ERROR", "INVALID_ARGUMENT",
                              "NO_CONNECTION",   "ALREADY_SHOWING", "INTERNAL_ERROR"};
    return n[int(e)];
}
const char* completionName(ShowCompletionState s) {
    static const char* n[] = {"SKIPPED", "COMPLETED", "UNKNOWN"};
    return n[int(s)];
}

namespace {
// The account's placements, as its dashboard would list them.
constexpr std::array<std::pair<std::string_view, bool>, 4> kPlacements = {{{"Rewarded_Android", true},
                                                                           {"Rewarded_iOS", true},
                                                                           {"Interstitial_Android", false},
                                                                           {"Interstitial_iOS", false}}};
} // namespace

bool LocalSecondaryAdService::knownPlacement(const std::string& placement) {
    for (auto& [name, rewarded] : kPlacements)
        if (name == placement) return true;
    return false;
}

// False means either an interstitial or an unknown name; knownPlacement tells the two apart.
bool LocalSecondaryAdService::rewardedPlacement(const std::string& placement) {
    for (auto& [name, rewarded] : kPlacements)
        if (name == placement) return rewarded;
    return false;
}

LocalSecondaryAdService::LocalSecondaryAdService(std::shared_ptr<AdServiceCore> core)
    : core_(std::move(core)) {}

bool LocalSecondaryAdService::isInitialized() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->initialized;
}

void LocalSecondaryAdService::initialize(const std::string& gameId, bool testMode,
                                         InitializationListener listener) {
    AdWorker& w = core_->worker;
    // An empty id leaves the initialized flag as it was. The failure is still queued on the
    // worker, so the listener is not called from inside this function.
    if (gameId.empty()) {
        w.at(w.now(), [listener = std::move(listener)] {
            if (listener.failed)
                listener.failed(InitializationError::InvalidArgument, "no game id is configured");
        });
        return;
    }
    // The service counts as initialised only once this job has run, so a load made during the
    // latency fails with InitializeFailed.
    w.at(w.now() + core_->latency(), [shared = shared_, testMode, listener = std::move(listener)] {
        {
            std::lock_guard lock(shared->mutex);
            shared->initialized = true;
            shared->testMode = testMode;
        }
        // Called after the lock is released: a listener that goes straight on to load or show
        // takes the same mutex, which is not recursive.
        if (listener.complete) listener.complete();
    });
}

void LocalSecondaryAdService::load(const std::string& placement, LoadListener listener) {
    AdWorker& w = core_->worker;
    // Moves the listener out of load's parameter, so one call of load may use it once at most;
    // each use below returns at once.
    auto fail = [&](double due, LoadError e, std::string why) {
        w.at(due, [placement, listener = std::move(listener), e, why = std::move(why)] {
            if (listener.failed) listener.failed(placement, e, why);
        });
    };
    if (!knownPlacement(placement)) return fail(w.now(), LoadError::InvalidArgument, "no such placement");
    // isInitialized locks the mutex itself, so it must be called before load takes that lock.
    if (!isInitialized())
        return fail(w.now(), LoadError::InitializeFailed, "the service is not initialised yet");
    const AdLoadOutcome outcome = core_->loadOutcome();
    // Drawn before the outcome is looked at, so a load that goes on to fail draws its creative
    // number too.
    const uint32_t creative = uint32_t(core_->rng());
    const double due = w.now() + core_->latency();
    if (outcome == AdLoadOutcome::NoFill)
        return fail(due, LoadError::NoFill, "no advert to fill the placement");
    if (outcome == AdLoadOutcome::Error) return fail(due, LoadError::Timeout, "the request timed out");
    // Ids tell overlapping loads of one placement apart. If load 1 is still waiting when load 2
    // starts, the map holds 2, so job 1 stores nothing and calls no listener. A load that failed
    // above never gets here and leaves an earlier one current.
    const uint64_t id = nextLoad_++;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->loading[placement] = id;
    }
    w.at(due, [shared = shared_, placement, creative, id, listener = std::move(listener)] {
        {
            std::lock_guard lock(shared->mutex);
            if (shared->loading[placement] != id) return; // a later load of it replaced this one
            shared->loaded[placement] = creative;
        }
        if (listener.loaded) listener.loaded(placement);
    });
}

void LocalSecondaryAdService::show(const std::string& placement, ShowListener listener) {
    AdWorker& w = core_->worker;
    // The hooks are handed to the presenter, which is reached through the core, so they refer to
    // the core weakly rather than keep it alive. Once the core is gone their notices are dropped.
    auto onThread = [weak = std::weak_ptr<AdServiceCore>(core_)](std::function<void()> job) {
        if (auto c = weak.lock()) c->worker.at(c->worker.now(), std::move(job));
    };
    auto fail = [&](ShowError e, std::string why) {
        w.at(w.now(), [placement, listener, e, why = std::move(why)] {
            if (listener.failed) listener.failed(placement, e, why);
        });
    };
    uint32_t creative = 0;
    bool testMode = false;
    {
        // One lock covers the lookup and the erase, so two simultaneous calls cannot both take the
        // same load.
        std::lock_guard lock(shared_->mutex);
        if (!shared_->initialized) return fail(ShowError::NotInitialized, "the service is not initialised");
        auto it = shared_->loaded.find(placement);
        if (it == shared_->loaded.end()) return fail(ShowError::NotReady, "the placement has not loaded");
        if (core_->presenter && core_->presenter->presenting())
            return fail(ShowError::AlreadyShowing, "another advert is showing");
        creative = it->second;
        testMode = shared_->testMode;
        // The failures above leave the load in place for another try; the two checks after this
        // block come too late for that, and the placement must then be loaded again.
        shared_->loaded.erase(it); // each load shows once
    }
    if (!core_->presenter) return fail(ShowError::InternalError, "there is no screen to show the advert on");
    if (core_->showFails()) return fail(ShowError::VideoPlayerError, "the video could not be played");
    const bool rewarded = rewardedPlacement(placement);
    AdScreenRequest r;
    r.kind = rewarded ? AdScreenKind::VideoRewarded : AdScreenKind::VideoInterstitial;
    r.rewarded = rewarded;
    r.seconds = rewarded ? core_->settings.rewardedSeconds : core_->settings.interstitialSeconds;
    r.closableAfter = rewarded ? 0 : core_->settings.closableAfter;
    r.creative = creative;
    r.testAdvert = testMode;
    AdScreenHooks hooks;
    hooks.clicked = [onThread, placement, listener] {
        onThread([placement, listener] {
            if (listener.clicked) listener.clicked(placement);
        });
    };
    // The end is translated at once and only the resulting state travels to the worker; an end
    // other than Watched or ClosedEarly is reported as Unknown.
    hooks.ended = [onThread, placement, listener](AdScreenEnd end) {
        const ShowCompletionState state = end == AdScreenEnd::Watched       ? ShowCompletionState::Completed
                                          : end == AdScreenEnd::ClosedEarly ? ShowCompletionState::Skipped
                                                                            : ShowCompletionState::Unknown;
        onThread([placement, listener, state] {
            if (listener.complete) listener.complete(placement, state);
        });
    };
    core_->presenter->present(r, std::move(hooks));
    w.at(w.now(), [placement, listener] {
        if (listener.started) listener.started(placement);
    });
}

void LocalSecondaryAdService::runOnMainLoop(std::function<void()> work) { core_->main.post(std::move(work)); }

} // namespace topbin
