#pragma once
// The link to the secondary advertising service of named video placements: the ads
// controller's fallback, and the menu's interstitial. Each scene's controller replaces the
// singleton and initialises the service again. A rewarded placement watched to the end grants
// what the ads controller grants; anything else grants nothing. The service calls back on its
// own thread; every handler here is brought to the main loop first.

#include "engine/core/Component.h"
#include "engine/services/SecondaryAdService.h"

#include <memory>
#include <string>

namespace topbin {

class VideoAdsController : public Component {
public:
    static inline std::shared_ptr<VideoAdsController> instance;

    // Scene settings; the game ids, when the scene leaves them empty, come from the game's
    // settings file.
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

    // The service's callbacks, on the main loop.
    void OnInitializationComplete();
    void OnInitializationFailed(InitializationError error, const std::string& message);
    void OnPlacementLoaded(const std::string& placement);
    void OnPlacementFailedToLoad(const std::string& placement, LoadError error, const std::string& message);
    void OnShowFailure(const std::string& placement, ShowError error, const std::string& message);
    void OnShowComplete(const std::string& placement, ShowCompletionState state);

    /// Whether the game runs on an iPhone: the iOS game id and placements are used. Set by the
    /// build; tests turn it.
    static inline bool runningOnIPhone =
#if defined(__APPLE__) && defined(TOPBIN_IPHONE)
        true;
#else
        false;
#endif

private:
    LoadListener loadListener();
    ShowListener showListener();
};

} // namespace topbin
