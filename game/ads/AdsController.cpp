#include "game/ads/AdsController.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/ads/VideoAdsController.h"

namespace topbin {

namespace {
const std::string kFailure = std::string(" ") + AdsController::kNoService;
} // namespace

bool AdsController::isSurvivor() const { return _instance.get() == this; }

void AdsController::awake() {
    if (_instance && !_instance->destroyed() && _instance.get() != this) {
        // The controller of an earlier scene is still here, with its adverts.
        engine().destroy(gameObject());
        return;
    }
    _instance = std::static_pointer_cast<AdsController>(shared());
    engine().keepAcrossLoads(gameObject());
    // Scenes read the flag in their first frame, before this controller's first update.
    ConnectionAvailable = engine().connectivity().reachable();
}

void AdsController::start() {
    if (!isSurvivor()) return;
    // The service's initialisation completes (and says so) before the first requests.
    PrintStatus("Initialization complete.");
    RequestAndLoadInterstitialAd();
    RequestAndLoadRewardedAd();
}

void AdsController::update() {
    if (isSurvivor()) refreshConnection();
}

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

void AdsController::RequestBannerAd() {
    PrintStatus("Requesting Banner ad.");
    DestroyBannerAd();
    PrintStatus("Banner ad failed to load with error:" + kFailure);
    OnAdFailedToLoadEvent();
}

void AdsController::DestroyBannerAd() { bannerView_ = false; }

void AdsController::RequestAndLoadInterstitialAd() {
    PrintStatus("Requesting Interstitial ad.");
    DestroyInterstitialAd();
    PrintStatus("Interstitial ad failed to load with error:" + kFailure);
    OnAdFailedToLoadEvent();
}

void AdsController::ShowInterstitialAd() {
    // Only a service's load callback sets a handle, and this build has no service.
    if (!interstitialAd_) PrintStatus("Interstitial ad is not ready yet.");
}

void AdsController::DestroyInterstitialAd() { interstitialAd_ = false; }

void AdsController::RequestAndLoadRewardedAd() {
    PrintStatus("Requesting Rewarded ad.");
    rewardedAd_ = false;
    PrintStatus("Reward ad failed to load.");
    OnAdFailedToLoadEvent();
}

void AdsController::ShowRewardedAd() {
    // Only a service's load callback sets a handle, and this build has no service.
    if (!rewardedAd_) PrintStatus("Rewarded ad is not ready yet.");
}

void AdsController::ShowRewardedWithFallback() {
    if (rewardedAd_) {
        ShowRewardedAd();
        return;
    }
    if (auto& video = VideoAdsController::instance; video && !video->destroyed()) {
        video->LoadAd();
        video->ShowAd();
    } else {
        PrintStatus("Rewarded ad is not ready yet.");
    }
}

void AdsController::Complete_Ad() {
    if (interstitialAd_) {
        ShowInterstitialAd();
        return;
    }
    if (auto& video = VideoAdsController::instance; video && !video->destroyed()) {
        video->LoadAdInter();
        video->ShowAdInter();
    } else {
        PrintStatus("Interstitial ad is not ready yet.");
    }
}

void AdsController::RequestAndLoadRewardedInterstitialAd() {
    PrintStatus("Requesting Rewarded Interstitial ad.");
    rewardedInterstitialAd_ = false;
    PrintStatus("Rewarded Interstitial ad load failed with error:" + kFailure);
}

void AdsController::ShowRewardedInterstitialAd() {
    if (!rewardedInterstitialAd_) PrintStatus("Rewarded Interstitial ad is not ready yet.");
}

bool AdsController::IsAppOpenAdAvailable() const {
    return !isShowingAppOpenAd && appOpenAd_ && std::chrono::system_clock::now() < appOpenExpireTime;
}

void AdsController::RequestAndLoadAppOpenAd() {
    PrintStatus("Requesting App Open ad.");
    appOpenAd_ = false;
    PrintStatus("App Open ad failed to load with error:" + kFailure);
}

void AdsController::ShowAppOpenAd() {
    if (!IsAppOpenAdAvailable()) return; // never loaded without a service
    isShowingAppOpenAd = true;
}

void AdsController::OnAppStateChanged(bool foreground) {
    PrintStatus(std::string("App State is ") + (foreground ? "Foreground" : "Background"));
    if (foreground) ShowAppOpenAd();
}

void AdsController::OpenAdInspector() {
    PrintStatus("Open ad Inspector.");
    PrintStatus("ad Inspector failed to open with error:" + kFailure);
}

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
