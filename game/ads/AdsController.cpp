/*
 * Runs the game's adverts through the engine's primary ad service, from one controller that
 * outlives scene loads. For each format it builds a listener, creates the advert and asks it to
 * load. The listener's callbacks come in on the service's thread and pass through onMain to the
 * main loop, where they log, raise the class-wide events and change the advert pointers.
 * Interstitial and rewarded adverts are requested at start and again after each one closes; an
 * app-open advert is shown when the app returns to the foreground. Where no primary advert is
 * loaded, two of the entry points turn to VideoAdsController. The controller also keeps the
 * ConnectionAvailable flag up to date.
 */
#include "game/ads/AdsController.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/services/AdServices.h"
#include "game/ads/HouseAdvert.h"
#include "game/ads/RewardGrant.h"
#include "game/ads/VideoAdsController.h"
#include "game/common/GameConfig.h"

#include <cmath>
#include <cstdio>

namespace topbin {

namespace {
// Whole amounts print without decimals and others in short form: 10.0 gives "10" and 2.5 gives
// "2.5", where std::to_string on the double would give "2.500000".
std::string amountText(double amount) {
    if (amount == std::floor(amount)) return std::to_string((long long)amount);
    char b[32];
    std::snprintf(b, sizeof b, "%g", amount);
    return b;
}
} // namespace

// A clock set from outside replaces the system's. The app-open expiry is both stamped and checked
// through this function, so the two times always come from the same clock.
std::chrono::system_clock::time_point AdsController::now() {
    return clock ? clock() : std::chrono::system_clock::now();
}

// False for a duplicate that awake() turned away. Its start, update and onDestroy can test this
// and leave the service and the shared flag alone.
bool AdsController::isSurvivor() const { return _instance.get() == this; }

PrimaryAdService& AdsController::service() { return engine().ads().primary(); }

AdRequest AdsController::request() const {
    AdRequest r;
    // With no keyword configured the list stays empty, rather than holding one blank entry.
    if (!GameConfig::get().ads.keyword.empty()) r.keywords.push_back(GameConfig::get().ads.keyword);
    return r;
}

template <class... A>
std::function<void(A...)>
AdsController::onMain(std::type_identity_t<std::function<void(AdsController&, A...)>> handler) {
    // Weak, because the ad objects hold the returned function and the controller holds the ad
    // objects: a strong pointer would form a cycle and keep the controller alive.
    std::weak_ptr<AdsController> self = std::static_pointer_cast<AdsController>(shared());
    // Fetched now, on the caller's side, so that the callback can reach the main loop without
    // going through the controller or the engine from the service's thread.
    PrimaryAdService* s = &service();
    return [self, s, handler](A... args) {
        // The service's thread: nothing of the game is touched here.
        s->runOnMainLoop([self, handler, args...] {
            // Tested when the task runs, not when it is queued, as the controller may go in
            // between. Both tests are needed: a destroyed component can still be held by some
            // other pointer. The arguments were copied into the task, so it does not depend on the
            // callback's own references.
            if (auto c = self.lock(); c && !c->destroyed()) handler(*c, args...);
        });
    };
}

std::function<void()> AdsController::onMain(std::function<void(AdsController&)> handler) {
    // The empty <> picks the template above; without it this overload would be chosen again and
    // call itself without end.
    return onMain<>(std::move(handler));
}

// `what` is kept as a bare pointer and read when the payment is reported, long after this returns,
// so pass a string literal or something that lives as long.
std::function<void(const AdValue&)> AdsController::paidLine(const char* what) {
    auto f = onMain<AdValue>([what](AdsController& c, AdValue v) {
        c.PrintStatus(std::string(what) + " (currency: " + v.currencyCode +
                      ", value: " + std::to_string(v.valueMicros));
    });
    return [f](const AdValue& v) { f(v); };
}

void AdsController::awake() {
    // The first controller wins. A later scene's copy destroys its whole object and returns before
    // _instance is touched, so isSurvivor() stays false for it. If the earlier one has itself been
    // destroyed, this one takes its place.
    if (_instance && !_instance->destroyed() && _instance.get() != this) {
        // The controller of an earlier scene is still here, with its adverts.
        engine().destroy(gameObject());
        return;
    }
    // Set before anything else is done, since start() and update() act only for the controller
    // stored here.
    _instance = std::static_pointer_cast<AdsController>(shared());
    engine().keepAcrossLoads(gameObject());
    HouseAdvert::ensure(engine());
    // Scenes read the flag in their first frame, before this controller's first update.
    ConnectionAvailable = engine().connectivity().reachable();
}

void AdsController::start() {
    if (!isSurvivor()) return;
    PrimaryAdService& s = service();
    s.setIosAppPauseOnBackground(true);
    RequestConfiguration rc;
    rc.testDeviceIds = GameConfig::get().ads.testDeviceIds;
    // The configuration goes in before initialize and before the first requests below, so that
    // those already fall under it.
    s.setRequestConfiguration(rc);
    auto done = onMain<std::string>([](AdsController& c, std::string failure) {
        // A service that could not start says so; it is not reported as a success.
        c.PrintStatus(failure.empty() ? "Initialization complete." : "Initialization failed: " + failure);
    });
    // The requests at the end of this method do not wait for the outcome, which is only logged.
    s.initialize([done](const std::string& failure) { done(failure); });
    auto changed = onMain<AppState>([](AdsController& c, AppState st) { c.OnAppStateChanged(st); });
    // The token is kept so that onDestroy() can end the subscription. No app-open advert is
    // requested here: until RequestAndLoadAppOpenAd is called, a return to the foreground shows
    // nothing.
    appStateToken_ = s.subscribeAppState(changed);
    RequestAndLoadInterstitialAd();
    RequestAndLoadRewardedAd();
}

void AdsController::onDestroy() {
    // A duplicate has no subscription or adverts to release. hasAds() is asked before service(),
    // which goes through the engine's ad services.
    if (!isSurvivor() || !engine().hasAds()) return;
    if (appStateToken_) service().unsubscribeAppState(appStateToken_);
    for (auto* ad : {&appOpenAd, &bannerView, &interstitialAd, &rewardedAd, &rewardedInterstitialAd})
        if (*ad) (*ad)->destroy();
}

void AdsController::update() {
    if (isSurvivor()) refreshConnection();
}

// Called from every update of the surviving controller, so scenes that read the flag see a lost or
// restored connection within a frame.
void AdsController::refreshConnection() {
    if (!engine().connectivity().reachable()) {
        ConnectionAvailable = false;
        Log::info("Error. Check internet connection!");
    } else {
        ConnectionAvailable = true;
        Log::info("Internet Connection is enabled");
    }
}

void AdsController::PrintStatus(const std::string& message) { Log::info(message); }

// ---- banner ----

void AdsController::RequestBannerAd() {
    PrintStatus("Requesting Banner ad.");
    // Drops the banner from an earlier request first, so the controller holds one at a time.
    DestroyBannerAd();
    AdListener l;
    l.loaded = onMain([](AdsController& c) {
        c.PrintStatus("Banner ad loaded.");
        // The events belong to the class and carry no format: banner, interstitial and rewarded
        // adverts all raise this one, so a subscriber cannot tell from it which has loaded.
        OnAdLoadedEvent();
    });
    auto failed = onMain<std::string>([](AdsController& c, std::string m) {
        c.PrintStatus("Banner ad failed to load with error: " + m);
        OnAdFailedToLoadEvent();
    });
    l.failedToLoad = [failed](const std::string& m) { failed(m); };
    l.opening = onMain([](AdsController& c) {
        c.PrintStatus("Banner ad opening.");
        OnAdOpeningEvent();
    });
    l.closed = onMain([](AdsController& c) {
        c.PrintStatus("Banner ad closed.");
        OnAdClosedEvent();
    });
    l.paid = paidLine("Banner ad received a paid event.");
    AdOptions o;
    o.bannerAtTop = true;
    bannerView = service().create(AdFormat::Banner, GameConfig::get().ads.bannerUnitId, l, o);
    bannerView->load(request());
}

void AdsController::DestroyBannerAd() {
    if (bannerView) bannerView->destroy();
    bannerView.reset();
}

// ---- interstitial ----

void AdsController::RequestAndLoadInterstitialAd() {
    PrintStatus("Requesting Interstitial ad.");
    // From here until the new advert has loaded, ShowInterstitialAd only reports that none is
    // ready.
    DestroyInterstitialAd();
    AdListener l;
    l.loaded = onMain([](AdsController& c) {
        c.PrintStatus("Interstitial ad loaded.");
        OnAdLoadedEvent();
    });
    auto failed = onMain<std::string>([](AdsController& c, std::string m) {
        c.PrintStatus("Interstitial ad failed to load with error: " + m);
        // A failed load is reported and not retried; the next attempt needs another call.
        OnAdFailedToLoadEvent();
    });
    l.failedToLoad = [failed](const std::string& m) { failed(m); };
    l.opening = onMain([](AdsController& c) {
        c.PrintStatus("Interstitial ad opening.");
        OnAdOpeningEvent();
    });
    l.closed = onMain([](AdsController& c) {
        c.PrintStatus("Interstitial ad closed.");
        OnAdClosedEvent();
        // Requests the next advert as soon as this one is dismissed; the request begins by
        // destroying the closed one.
        c.RequestAndLoadInterstitialAd();
    });
    l.impression = onMain([](AdsController& c) { c.PrintStatus("Interstitial ad recorded an impression."); });
    auto showFailed = onMain<std::string>(
        [](AdsController& c, std::string) { c.PrintStatus("Interstitial ad failed to show."); });
    l.failedToShow = [showFailed](const std::string& m) { showFailed(m); };
    l.paid = paidLine("Interstitial ad received a paid event.");
    interstitialAd = service().create(AdFormat::Interstitial, GameConfig::get().ads.interstitialUnitId, l);
    interstitialAd->load(request());
}

void AdsController::ShowInterstitialAd() {
    if (interstitialAd && interstitialAd->isLoaded())
        interstitialAd->show();
    else
        PrintStatus("Interstitial ad is not ready yet.");
}

void AdsController::DestroyInterstitialAd() {
    if (interstitialAd) interstitialAd->destroy();
    interstitialAd.reset();
}

// ---- rewarded ----

void AdsController::RequestAndLoadRewardedAd() {
    PrintStatus("Requesting Rewarded ad.");
    // The pointer is not reset, as it is replaced by the new advert further down.
    if (rewardedAd) rewardedAd->destroy();
    AdListener l;
    l.loaded = onMain([](AdsController& c) {
        c.PrintStatus("Reward ad loaded.");
        OnAdLoadedEvent();
    });
    // The reason for the failure is dropped: the handler takes no argument, and the outer lambda
    // ignores the text it is given.
    l.failedToLoad = [f = onMain([](AdsController& c) {
                          c.PrintStatus("Reward ad failed to load.");
                          OnAdFailedToLoadEvent();
                      })](const std::string&) { f(); };
    l.opening = onMain([](AdsController& c) {
        c.PrintStatus("Reward ad opening.");
        OnAdOpeningEvent();
    });
    auto showFailed = onMain<std::string>([](AdsController& c, std::string m) {
        c.PrintStatus("Reward ad failed to show with error: " + m);
        OnAdFailedToShowEvent();
        // An advert that still counts as loaded is kept for another try; otherwise a new one is
        // requested.
        if (c.rewardedAd && !c.rewardedAd->isLoaded()) c.RequestAndLoadRewardedAd();
    });
    l.failedToShow = [showFailed](const std::string& m) { showFailed(m); };
    l.closed = onMain([](AdsController& c) {
        c.PrintStatus("Reward ad closed.");
        OnAdClosedEvent();
        c.RequestAndLoadRewardedAd();
    });
    // The reward hangs on this callback and not on `closed`, so an advert dismissed without it
    // grants nothing.
    auto earned = onMain<double>([](AdsController& c, double amount) { c.OnUserEarnedReward(amount); });
    l.earnedReward = [earned](const AdReward& r) { earned(r.amount); };
    l.impression = onMain([](AdsController& c) { c.PrintStatus("Reward ad recorded an impression."); });
    l.paid = paidLine("Rewarded ad received a paid event.");
    rewardedAd = service().create(AdFormat::Rewarded, GameConfig::get().ads.rewardedUnitId, l);
    rewardedAd->load(request());
}

void AdsController::ShowRewardedAd() {
    if (rewardedAd)
        rewardedAd->show();
    else
        PrintStatus("Rewarded ad is not ready yet.");
}

void AdsController::OnUserEarnedReward(double amount) {
    PrintStatus("User earned Reward ad reward: " + amountText(amount));
    // The amount from the service is only logged; what the player gets is up to RewardGrant. It is
    // granted before the event goes out, so subscribers find it already done.
    RewardGrant::grant(engine());
    OnUserEarnedRewardEvent();
}

void AdsController::ShowRewardedWithFallback() {
    // Unlike ShowRewardedAd this tests that the advert has loaded, not just that one exists,
    // because an advert still loading should give way to the other provider.
    if (rewardedAd && rewardedAd->isLoaded()) {
        ShowRewardedAd();
        return;
    }
    // alive() guards against a video controller that was never made or has gone with its scene.
    if (auto& video = VideoAdsController::instance; alive(video)) {
        video->LoadAd();
        video->ShowAd();
    } else {
        PrintStatus("Rewarded ad is not ready yet.");
    }
}

void AdsController::Complete_Ad() {
    // The same choice as in ShowRewardedWithFallback, for interstitials: the primary advert if
    // loaded, else the video controller's, else a log line.
    if (interstitialAd && interstitialAd->isLoaded()) {
        ShowInterstitialAd();
        return;
    }
    if (auto& video = VideoAdsController::instance; alive(video)) {
        video->LoadAdInter();
        video->ShowAdInter();
    } else {
        PrintStatus("Interstitial ad is not ready yet.");
    }
}

// ---- rewarded interstitial ----

void AdsController::RequestAndLoadRewardedInterstitialAd() {
    PrintStatus("Requesting Rewarded Interstitial ad.");
    AdListener l;
    l.loaded = onMain([](AdsController& c) {
        // Two pointers are used: one for the advert being loaded, one for the advert that can be
        // shown. Moving it over only now means ShowRewardedInterstitialAd can take a non-null
        // pointer as ready, and an advert loaded earlier stays available during a new request.
        c.rewardedInterstitialAd = std::move(c.loadingRewardedInterstitial_);
        c.PrintStatus("Rewarded Interstitial ad loaded.");
    });
    auto failed = onMain<std::string>([](AdsController& c, std::string e) {
        // Only the loading pointer is cleared, so an advert that was ready before this request
        // remains.
        c.loadingRewardedInterstitial_.reset();
        c.PrintStatus("Rewarded Interstitial ad load failed with error: " + e);
    });
    l.failedToLoad = [failed](const std::string& e) { failed(e); };
    l.opening = onMain([](AdsController& c) { c.PrintStatus("Rewarded Interstitial ad presented."); });
    l.closed = onMain([](AdsController& c) {
        c.PrintStatus("Rewarded Interstitial ad dismissed.");
        // Released after one showing. Nothing reloads it here, unlike the interstitial and
        // rewarded formats.
        c.rewardedInterstitialAd.reset();
    });
    auto showFailed = onMain<std::string>([](AdsController& c, std::string m) {
        c.PrintStatus("Rewarded Interstitial ad failed to present with error: " + m);
        c.rewardedInterstitialAd.reset();
    });
    l.failedToShow = [showFailed](const std::string& m) { showFailed(m); };
    l.paid = paidLine("Rewarded Interstitial ad received a paid event.");
    l.impression =
        onMain([](AdsController& c) { c.PrintStatus("Rewarded Interstitial ad recorded an impression."); });
    auto earned = onMain<double>([](AdsController& c, double amount) {
        c.PrintStatus("Rewarded Interstitial ad Rewarded : " + amountText(amount));
    });
    l.earnedReward = [earned](const AdReward& r) { earned(r.amount); };
    // Stored before load() is called, because the loaded handler takes the advert from this
    // member.
    loadingRewardedInterstitial_ =
        service().create(AdFormat::RewardedInterstitial, GameConfig::get().ads.rewardedInterstitialUnitId, l);
    loadingRewardedInterstitial_->load(request());
}

void AdsController::ShowRewardedInterstitialAd() {
    if (rewardedInterstitialAd)
        rewardedInterstitialAd->show();
    else
        PrintStatus("Rewarded Interstitial ad is not ready yet.");
}

// ---- app open ----

bool AdsController::IsAppOpenAdAvailable() const {
    // Needs an advert that is loaded, not on screen and not expired. One loaded at time t can be
    // shown until just before t + APPOPEN_TIMEOUT; at that very moment it no longer counts.
    return !isShowingAppOpenAd && appOpenAd && now() < appOpenExpireTime;
}

void AdsController::RequestAndLoadAppOpenAd() {
    PrintStatus("Requesting App Open ad.");
    if (appOpenAd) appOpenAd->destroy();
    // Cleared at once, so no app-open advert is available until the new one has loaded.
    appOpenAd.reset();
    AdListener l;
    // The move empties loadingAppOpen_ as it hands the advert over; success and failure then meet
    // in OnAppOpenAdLoad, where a null advert means failure.
    l.loaded = onMain([](AdsController& c) { c.OnAppOpenAdLoad(std::move(c.loadingAppOpen_), ""); });
    auto failed = onMain<std::string>([](AdsController& c, std::string e) {
        c.loadingAppOpen_.reset();
        c.OnAppOpenAdLoad(nullptr, e);
    });
    l.failedToLoad = [failed](const std::string& e) { failed(e); };
    // Dismissal and failure both end this advert: each loaded one shows at most once.
    auto finished = [](AdsController& c) {
        // If this stayed set, IsAppOpenAdAvailable() would refuse every later advert too.
        c.isShowingAppOpenAd = false;
        if (c.appOpenAd) c.appOpenAd->destroy();
        c.appOpenAd.reset();
    };
    l.closed = onMain([finished](AdsController& c) {
        c.PrintStatus("App Open ad dismissed.");
        finished(c);
    });
    auto showFailed = onMain<std::string>([finished](AdsController& c, std::string m) {
        c.PrintStatus("App Open ad failed to present with error: " + m);
        finished(c);
    });
    l.failedToShow = [showFailed](const std::string& m) { showFailed(m); };
    l.opening = onMain([](AdsController& c) { c.PrintStatus("App Open ad opened."); });
    l.impression = onMain([](AdsController& c) { c.PrintStatus("App Open ad recorded an impression."); });
    l.paid = paidLine("App Open ad received a paid event.");
    AdOptions o;
    o.portrait = true;
    loadingAppOpen_ = service().create(AdFormat::AppOpen, GameConfig::get().ads.appOpenUnitId, l, o);
    loadingAppOpen_->load(request());
}

void AdsController::OnAppOpenAdLoad(std::shared_ptr<PrimaryAd> ad, const std::string& error) {
    if (!ad) {
        PrintStatus("App Open ad failed to load with error: " + error);
        return;
    }
    PrintStatus("App Open ad loaded. Please background the app and return.");
    appOpenAd = std::move(ad);
    // The time runs from the moment the load is handled here, not from the request.
    appOpenExpireTime = now() + APPOPEN_TIMEOUT;
}

void AdsController::ShowAppOpenAd() {
    if (!IsAppOpenAdAvailable()) return;
    // Set before show(), so that a foreground event during the showing does not start it a second
    // time, and so that the closing handlers, which clear it, cannot come first.
    isShowingAppOpenAd = true;
    appOpenAd->show();
}

void AdsController::OnAppStateChanged(AppState state) {
    PrintStatus(std::string("App State is ") + appStateName(state));
    std::weak_ptr<AdsController> self = std::static_pointer_cast<AdsController>(shared());
    // Showing is queued as a main-loop task of its own, so the controller is checked again when
    // that runs. Other states are only logged.
    service().runOnMainLoop([self, state] {
        if (auto c = self.lock(); c && !c->destroyed() && state == AppState::Foreground) c->ShowAppOpenAd();
    });
}

// ---- inspector ----

void AdsController::OpenAdInspector() {
    PrintStatus("Open ad Inspector.");
    auto done = onMain<std::string>([](AdsController& c, std::string error) {
        c.PrintStatus(error.empty() ? "Ad Inspector opened successfully."
                                    : "ad Inspector failed to open with error: " + error);
    });
    service().openAdInspector([done](const std::string& e) { done(e); });
}

// These strings are how data outside the code refers to the members, so a rename in C++ should
// leave them alone. The methods listed take no arguments; those that do, such as PrintStatus, are
// not exposed.
void AdsController::describe(Fields& f) {
    f.field("showAdOnFail", &AdsController::showAdOnFail);
    f.method("RequestBannerAd", &AdsController::RequestBannerAd);
    f.method("DestroyBannerAd", &AdsController::DestroyBannerAd);
    f.method("RequestAndLoadInterstitialAd", &AdsController::RequestAndLoadInterstitialAd);
    f.method("ShowInterstitialAd", &AdsController::ShowInterstitialAd);
    f.method("DestroyInterstitialAd", &AdsController::DestroyInterstitialAd);
    f.method("RequestAndLoadRewardedAd", &AdsController::RequestAndLoadRewardedAd);
    f.method("ShowRewardedAd", &AdsController::ShowRewardedAd);
    f.method("ShowRewardedWithFallback", &AdsController::ShowRewardedWithFallback);
    f.method("Complete_Ad", &AdsController::Complete_Ad);
    f.method("RequestAndLoadRewardedInterstitialAd", &AdsController::RequestAndLoadRewardedInterstitialAd);
    f.method("ShowRewardedInterstitialAd", &AdsController::ShowRewardedInterstitialAd);
    f.method("RequestAndLoadAppOpenAd", &AdsController::RequestAndLoadAppOpenAd);
    f.method("ShowAppOpenAd", &AdsController::ShowAppOpenAd);
    f.method("OpenAdInspector", &AdsController::OpenAdInspector);
}

} // namespace topbin
