#include "game/ads/VideoAdsController.h"

#include "engine/core/Log.h"

namespace topbin {

void VideoAdsController::awake() {
    instance = std::static_pointer_cast<VideoAdsController>(shared());
    InitializeAds();
    _adUnitId = kIPhone ? _iOSAdUnitId : _androidAdUnitId;
    _adUnitIdR = kIPhone ? _iOsAdUnitId : _androidAdUnitIdInterstitial;
}

void VideoAdsController::InitializeAds() {
    _gameId = kIPhone ? _iOSGameId : _androidGameId;
    Log::info(std::string("Video ads initialization failed: ") + kNotInitialized + " - " + kNoService);
}

namespace {
void loadFailed(const std::string& placement) {
    Log::info("Error loading Ad Unit " + placement + ": " + VideoAdsController::kNotInitialized + " - " +
              VideoAdsController::kNoService);
}
void showFailed(const std::string& placement) {
    Log::info("Error showing Ad Unit " + placement + ": " + VideoAdsController::kNotInitialized + " - " +
              VideoAdsController::kNoService);
}
} // namespace

void VideoAdsController::LoadAd() {
    Log::info("Loading Ad: " + _adUnitId);
    loadFailed(_adUnitId);
}

void VideoAdsController::ShowAd() {
    showFailed(_adUnitId);
    Log::info("Showing Ad: " + _adUnitId);
}

void VideoAdsController::LoadAdInter() {
    Log::info("Loading Ad: " + _adUnitIdR);
    loadFailed(_adUnitIdR);
}

void VideoAdsController::ShowAdInter() {
    Log::info("Showing Ad: " + _adUnitIdR);
    showFailed(_adUnitIdR);
}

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
