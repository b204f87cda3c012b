#pragma once
// The one long-lived link to the primary advertising service: it keeps an interstitial and a
// rewarded advert loading, offers the other kinds to scene bindings, and publishes every frame
// whether the device is online, which the loading screen, the menu and the match wait on.
//
// This build has no advertising service yet: every request goes the way a failed load goes
// (its log line, then OnAdFailedToLoadEvent), and every show reports that nothing is ready.

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <chrono>
#include <memory>
#include <string>

namespace topbin {

class AdsController : public Component {
public:
    /// The first controller initialised; it lives across scene loads. A later one destroys itself.
    static inline std::shared_ptr<AdsController> _instance;

    // Designer-bindable notices raised from the service's callbacks.
    static inline Event<> OnAdLoadedEvent{"AdsController.OnAdLoadedEvent"};
    static inline Event<> OnAdFailedToLoadEvent{"AdsController.OnAdFailedToLoadEvent"};
    static inline Event<> OnAdOpeningEvent{"AdsController.OnAdOpeningEvent"};
    static inline Event<> OnAdFailedToShowEvent{"AdsController.OnAdFailedToShowEvent"};
    static inline Event<> OnUserEarnedRewardEvent{"AdsController.OnUserEarnedRewardEvent"};
    static inline Event<> OnAdClosedEvent{"AdsController.OnAdClosedEvent"};

    /// How long a loaded app-open advert stays usable.
    static constexpr std::chrono::hours APPOPEN_TIMEOUT{4};
    std::chrono::system_clock::time_point appOpenExpireTime{};
    bool isShowingAppOpenAd = false;

    /// Cleared when the match's extra-shots reward is asked for or granted; nothing reads it.
    bool showAdOnFail = true;
    /// Whether the device has a network connection, refreshed every frame.
    bool ConnectionAvailable = true;

    /// Claims the singleton and survives loads, or destroys this later copy.
    void awake() override;
    /// The surviving controller initialises the service and asks for an interstitial and a
    /// rewarded advert.
    void start() override;
    void update() override;
    static void describe(Fields& f);

    void RequestBannerAd();
    void DestroyBannerAd();
    void RequestAndLoadInterstitialAd();
    void ShowInterstitialAd();
    void DestroyInterstitialAd();
    void RequestAndLoadRewardedAd();
    void ShowRewardedAd();
    /// The primary rewarded advert if it has loaded, else the secondary service's.
    void ShowRewardedWithFallback();
    /// The primary interstitial if it has loaded, else the secondary service's.
    void Complete_Ad();
    void RequestAndLoadRewardedInterstitialAd();
    void ShowRewardedInterstitialAd();
    bool IsAppOpenAdAvailable() const;
    void RequestAndLoadAppOpenAd();
    void ShowAppOpenAd();
    void OnAppStateChanged(bool foreground);
    void OpenAdInspector();
    void PrintStatus(const std::string& message);

    /// Why no advert loads or shows in this build; every failure line carries it.
    static constexpr const char* kNoService = "no advertising service in this build";

private:
    void refreshConnection();
    bool isSurvivor() const;

    // Handles of the service's adverts: set once one has loaded (never, until there is a service).
    bool bannerView_ = false, interstitialAd_ = false, rewardedAd_ = false, rewardedInterstitialAd_ = false,
         appOpenAd_ = false;
};

} // namespace topbin
