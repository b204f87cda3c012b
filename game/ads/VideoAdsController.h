#pragma once
// The link to the secondary advertising service of named video placements: the ads
// controller's fallback, and the menu's interstitial. Each scene's controller replaces the
// singleton. This build has no such service: loads and shows fail with their log lines.

#include "engine/core/Component.h"

#include <memory>
#include <string>

namespace topbin {

class VideoAdsController : public Component {
public:
    static inline std::shared_ptr<VideoAdsController> instance;

    std::string _androidGameId;
    std::string _iOSGameId;
    bool _testMode = false;
    std::string _gameId;
    std::string _androidAdUnitId = "Rewarded_Android";
    std::string _iOSAdUnitId = "Rewarded_iOS";
    std::string _adUnitId;
    std::string _androidAdUnitIdInterstitial = "Interstitial_Android";
    std::string _iOsAdUnitId = "Interstitial_iOS";
    std::string _adUnitIdR;

    void awake() override;
    void InitializeAds();
    void LoadAd();
    void ShowAd();
    void LoadAdInter();
    void ShowAdInter();
    static void describe(Fields& f);

    /// The error kind and message every load and show of this build fails with.
    static constexpr const char* kNotInitialized = "NOT_INITIALIZED";
    static constexpr const char* kNoService = "no video advertising service in this build";

    /// This game runs on an iPhone (never on the desktop).
    static constexpr bool kIPhone = false;
};

} // namespace topbin
