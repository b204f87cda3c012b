#pragma once
// The primary advertising service, as a network's software offers it: banner, interstitial,
// rewarded, rewarded-interstitial and app-open adverts, a request configuration, an inspector.
// Callbacks come on the service's own thread; a handler that touches the game brings itself to
// the main loop with runOnMainLoop. A real network's adapter can stand in for the local service.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace topbin {

enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };
enum class AppState { Background, Foreground };
const char* appStateName(AppState state);
const char* formatName(AdFormat format);

struct RequestConfiguration {
    std::optional<bool> tagForChildDirectedTreatment; ///< empty: unspecified
    std::vector<std::string> testDeviceIds;
};

struct AdRequest {
    std::vector<std::string> keywords;
};

struct AdValue {
    std::string currencyCode;
    long long valueMicros = 0;
};

struct AdReward {
    std::string type;
    double amount = 0;
};

/// Every callback an advert may make (on the service's thread); unset ones are not called.
struct AdListener {
    std::function<void()> loaded;
    std::function<void(const std::string&)> failedToLoad;
    std::function<void()> opening; ///< presented
    std::function<void()> closed;  ///< dismissed
    std::function<void(const std::string&)> failedToShow;
    std::function<void()> impression;
    std::function<void(const AdValue&)> paid;
    std::function<void(const AdReward&)> earnedReward;
};

struct AdOptions {
    bool bannerAtTop = true; ///< banners: anchored at the top of the screen (else the bottom)
    bool portrait = true;    ///< app-open adverts: the orientation they are made for
};

class PrimaryAd {
public:
    virtual ~PrimaryAd() = default;
    virtual AdFormat format() const = 0;
    virtual const std::string& unitId() const = 0;
    virtual void load(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    /// A banner shows once loaded; a full-screen advert shows now or fails through failedToShow.
    virtual void show() = 0;
    virtual void destroy() = 0;
};

class PrimaryAdService {
public:
    virtual ~PrimaryAdService() = default;
    /// Whether the app pauses while a full-screen advert shows (an iOS option).
    virtual void setIosAppPauseOnBackground(bool pause) = 0;
    virtual void setRequestConfiguration(const RequestConfiguration& configuration) = 0;
    /// `done` gets an empty text, or why the service could not start.
    virtual void initialize(std::function<void(const std::string& failure)> done) = 0;
    /// Application state notices, on the service's thread; returns a token for unsubscribing.
    virtual int subscribeAppState(std::function<void(AppState)> handler) = 0;
    virtual void unsubscribeAppState(int token) = 0;
    virtual std::shared_ptr<PrimaryAd> create(AdFormat format, const std::string& unitId, AdListener listener,
                                              AdOptions options = {}) = 0;
    /// `done` gets an empty text once it is open, or why it could not open.
    virtual void openAdInspector(std::function<void(const std::string& failure)> done) = 0;
    /// Any thread: runs `work` on the main loop, before the game's hooks of a coming frame.
    virtual void runOnMainLoop(std::function<void()> work) = 0;
};

} // namespace topbin
