/*
 * Asks the secondary advertising service to load and show a rewarded and an interstitial
 * placement, and turns a finished rewarded advert into a grant. awake has to run first: it
 * publishes the singleton, starts the service and picks the placement names that the load and show
 * methods pass on. Every request builds a listener whose callbacks travel through later to the
 * On... handlers. Both placements share those handlers, so the placement name they carry decides
 * what follows. OnShowComplete hands over to RewardGrant, OnShowFailure may put up a notice, and
 * the others only log.
 */
#include "game/ads/VideoAdsController.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/AdServices.h"
#include "engine/ui/Notice.h"
#include "game/ads/HouseAdvert.h"
#include "game/ads/RewardGrant.h"
#include "game/common/GameConfig.h"

namespace topbin {

namespace {
// Runs `f` on the main loop while the controller lives (the listeners are called on the
// service's thread, where nothing of the game may be touched).
template <class F> auto later(const std::weak_ptr<VideoAdsController>& self, SecondaryAdService* s, F f) {
    // Two steps: the outer lambda runs on the service's thread and only posts, the inner one runs
    // on the main loop. The arguments are taken and captured by value, because a string the
    // service passes by reference may be gone by the time the loop runs the inner one. The weak
    // pointer is locked there, not earlier, and destroyed() is asked as well, since `instance` can
    // keep a destroyed controller's memory alive. `s` is a raw pointer, so the service must
    // outlive its listeners.
    return [self, s, f](auto... args) {
        s->runOnMainLoop([self, f, args...] {
            if (auto c = self.lock(); c && !c->destroyed()) f(*c, args...);
        });
    };
}
} // namespace

void VideoAdsController::awake() {
    // Set before InitializeAds, which makes the listeners' weak pointer from `instance`; with a
    // null instance every initialization callback would be dropped.
    instance = std::static_pointer_cast<VideoAdsController>(shared());
    HouseAdvert::ensure(engine());
    InitializeAds();
    _adUnitId = runningOnIPhone ? _iOSAdUnitId : _androidAdUnitId;
    // _iOsAdUnitId is the interstitial's name and _iOSAdUnitId the rewarded one's; they differ
    // only in the case of one letter.
    _adUnitIdR = runningOnIPhone ? _iOsAdUnitId : _androidAdUnitIdInterstitial;
}

void VideoAdsController::InitializeAds() {
    const GameConfig::Ads& ads = GameConfig::get().ads;
    // A game id set in the scene wins, and the settings file fills only an empty one. Test mode
    // works differently: either source can turn it on, and a false in the scene does not override
    // a true in the settings.
    if (_androidGameId.empty()) _androidGameId = ads.androidGameId;
    if (_iOSGameId.empty()) _iOSGameId = ads.iOSGameId;
    if (!_testMode) _testMode = ads.testMode;
    _gameId = runningOnIPhone ? _iOSGameId : _androidGameId;
    SecondaryAdService* s = &engine().ads().secondary();
    std::weak_ptr<VideoAdsController> self = instance;
    InitializationListener l;
    auto complete = later(self, s, [](VideoAdsController& c) { c.OnInitializationComplete(); });
    l.complete = [complete] { complete(); };
    auto failed = later(self, s, [](VideoAdsController& c, InitializationError e, std::string m) {
        c.OnInitializationFailed(e, m);
    });
    l.failed = [failed](InitializationError e, const std::string& m) { failed(e, m); };
    s->initialize(_gameId, _testMode, l);
}

// Serves both placements. The explicit std::string parameters of the wrapped lambdas receive
// copies, so nothing refers to the service's own strings later.
LoadListener VideoAdsController::loadListener() {
    SecondaryAdService* s = &engine().ads().secondary();
    std::weak_ptr<VideoAdsController> self = std::static_pointer_cast<VideoAdsController>(shared());
    auto loaded = later(self, s, [](VideoAdsController& c, std::string p) { c.OnPlacementLoaded(p); });
    auto failed = later(self, s, [](VideoAdsController& c, std::string p, LoadError e, std::string m) {
        c.OnPlacementFailedToLoad(p, e, m);
    });
    return {[loaded](const std::string& p) { loaded(p); },
            [failed](const std::string& p, LoadError e, const std::string& m) { failed(p, e, m); }};
}

// The listener is filled by position: the two empty lambdas hold the places of callbacks that need
// no action here, and must stay between failure and completion.
ShowListener VideoAdsController::showListener() {
    SecondaryAdService* s = &engine().ads().secondary();
    std::weak_ptr<VideoAdsController> self = std::static_pointer_cast<VideoAdsController>(shared());
    auto failed = later(self, s, [](VideoAdsController& c, std::string p, ShowError e, std::string m) {
        c.OnShowFailure(p, e, m);
    });
    auto complete = later(self, s, [](VideoAdsController& c, std::string p, ShowCompletionState st) {
        c.OnShowComplete(p, st);
    });
    return {[failed](const std::string& p, ShowError e, const std::string& m) { failed(p, e, m); },
            [](const std::string&) {}, [](const std::string&) {},
            [complete](const std::string& p, ShowCompletionState st) { complete(p, st); }};
}

void VideoAdsController::LoadAd() {
    Log::info("Loading Ad: " + _adUnitId);
    engine().ads().secondary().load(_adUnitId, loadListener());
}

void VideoAdsController::ShowAd() {
    // Nothing here checks that a load has finished; a refusal by the service arrives later in
    // OnShowFailure.
    engine().ads().secondary().show(_adUnitId, showListener());
    Log::info("Showing Ad: " + _adUnitId);
}

void VideoAdsController::LoadAdInter() {
    Log::info("Loading Ad: " + _adUnitIdR);
    engine().ads().secondary().load(_adUnitIdR, loadListener());
}

void VideoAdsController::ShowAdInter() {
    Log::info("Showing Ad: " + _adUnitIdR);
    engine().ads().secondary().show(_adUnitIdR, showListener());
}

void VideoAdsController::OnInitializationComplete() { Log::info("Video ads initialization complete."); }

void VideoAdsController::OnInitializationFailed(InitializationError error, const std::string& message) {
    Log::info(std::string("Video ads initialization failed: ") + errorName(error) + " - " + message);
}

void VideoAdsController::OnPlacementLoaded(const std::string& placement) {
    Log::info("Ad Loaded: " + placement);
}

void VideoAdsController::OnPlacementFailedToLoad(const std::string& placement, LoadError error,
                                                 const std::string& message) {
    Log::info("Error loading Ad Unit " + placement + ": " + errorName(error) + " - " + message);
}

// A failed interstitial is only logged, as the player did not ask for it; the notice is for the
// rewarded placement alone.
void VideoAdsController::OnShowFailure(const std::string& placement, ShowError error,
                                       const std::string& message) {
    Log::info("Error showing Ad Unit " + placement + ": " + errorName(error) + " - " + message);
    // The player pressed for a reward: say why nothing comes (the request stays for later).
    if (placement == _adUnitId) Notice::show(engine(), "No advert is ready yet.\nTry again in a moment.", 4);
}

void VideoAdsController::OnShowComplete(const std::string& placement, ShowCompletionState state) {
    // The interstitial completes through this same handler, so both tests are needed: without the
    // first an interstitial would grant a reward, without the second a rewarded advert that was
    // cut short would.
    if (placement != _adUnitId || state != ShowCompletionState::Completed) return;
    Log::info("Rewarded video ad completed.");
    // The scene test affects only this log line; grant is called in either scene.
    if (RewardGrant::inMenu(engine())) Log::info("Rewarded Ad Working");
    RewardGrant::grant(engine());
    Log::info("4000");
}

// _gameId, _adUnitId and _adUnitIdR are left out because awake works them out from the fields
// listed here, and would overwrite any value given to them.
void VideoAdsController::describe(Fields& f) {
    f.field("_androidGameId", &VideoAdsController::_androidGameId);
    f.field("_iOSGameId", &VideoAdsController::_iOSGameId);
    f.field("_testMode", &VideoAdsController::_testMode);
    f.field("_androidAdUnitId", &VideoAdsController::_androidAdUnitId);
    f.field("_iOSAdUnitId", &VideoAdsController::_iOSAdUnitId);
    f.field("_androidAdUnitIdInterstitial", &VideoAdsController::_androidAdUnitIdInterstitial);
    f.field("_iOsAdUnitId", &VideoAdsController::_iOsAdUnitId);
    f.method("LoadAd", &VideoAdsController::LoadAd);
    f.method("ShowAd", &VideoAdsController::ShowAd);
    f.method("LoadAdInter", &VideoAdsController::LoadAdInter);
    f.method("ShowAdInter", &VideoAdsController::ShowAdInter);
}

} // namespace topbin
