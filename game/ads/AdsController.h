#pragma once
// The one long-lived link to the primary advertising service: it keeps an interstitial and a
// rewarded advert loading, offers the other kinds to scene bindings, publishes every frame
// whether the device is online (the loading screen, the menu and the match wait on it), and
// grants the game's rewards when a rewarded advert has been watched to the end. The service
// calls back on its own thread; every handler here is brought to the main loop first.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/services/PrimaryAdService.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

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

    using Clock = std::function<std::chrono::system_clock::time_point()>;
    /// The wall clock of the app-open expiry (tests put their own); empty: the system clock.
    static inline Clock clock;
    static std::chrono::system_clock::time_point now();

    /// How long a loaded app-open advert stays usable.
    static constexpr std::chrono::hours APPOPEN_TIMEOUT{4};
    std::chrono::system_clock::time_point appOpenExpireTime{};
    bool isShowingAppOpenAd = false;

    /// Cleared when the match's extra-shots reward is asked for or granted; nothing reads it.
    bool showAdOnFail = true;
    /// Whether the device has a network connection, refreshed every frame.
    bool ConnectionAvailable = true;

    // Handles of the service's adverts; empty until requested (or, for the rewarded-interstitial
    // and app-open adverts, loaded).
    std::shared_ptr<PrimaryAd> appOpenAd, bannerView, interstitialAd, rewardedAd, rewardedInterstitialAd;

    /// Claims the singleton and survives loads, or destroys this later copy.
    void awake() override;
    /// The surviving controller initialises the service and asks for an interstitial and a
    /// rewarded advert.
    void start() override;
    void update() override;
    void onDestroy() override;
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
    void OnAppStateChanged(AppState state);
    /// The app-open load's outcome: the advert, or the error (and no advert).
    void OnAppOpenAdLoad(std::shared_ptr<PrimaryAd> ad, const std::string& error);
    void OpenAdInspector();
    void PrintStatus(const std::string& message);

    /// The reward handler: a primary rewarded advert was watched to the end.
    void OnUserEarnedReward(double amount);

private:
    void refreshConnection();
    bool isSurvivor() const;
    PrimaryAdService& service();
    AdRequest request() const;
    /// A callback of the service's thread that runs `handler` on the main loop, while this
    /// controller lives.
    template <class... A>
    std::function<void(A...)> onMain(std::type_identity_t<std::function<void(AdsController&, A...)>> handler);
    std::function<void()> onMain(std::function<void(AdsController&)> handler);
    std::function<void(const AdValue&)> paidLine(const char* what);

    int appStateToken_ = 0;
    std::shared_ptr<PrimaryAd> loadingRewardedInterstitial_, loadingAppOpen_;
};

} // namespace topbin
