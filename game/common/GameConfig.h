#pragma once
// The game's settings file, assets/config/game.json: what is left to the maker and kept out of
// the code. One object per concern, each checked whole when the file is read:
//   "links": the web addresses the menu and the match open: "rateus" (this game's store page),
//            "moregames" (the maker's page), "privacy" (the privacy policy), "soccer" and
//            "shootgame" (two other games' store pages); each an http:// or https:// address.
//   "ads":   the advertising accounts: "primary" {"bannerUnitId", "interstitialUnitId",
//            "rewardedUnitId", "rewardedInterstitialUnitId", "appOpenUnitId", "testDeviceIds"
//            (a list), "keyword"} and "secondary" {"androidGameId", "iOSGameId", "testMode"}.
//            Optional: without it no advert is asked for.
// A concern is added as another object beside "links" with its own reader below. An unknown key,
// a wrong type or an address that would not be opened is refused in one line naming the file
// and the JSON path.

#include "engine/core/Result.h"

#include <string>
#include <string_view>
#include <vector>

namespace topbin {

struct GameConfig {
    struct Links {
        std::string rateus, moregames, privacy, soccer, shootgame;
    } links;
    struct Ads {
        std::string bannerUnitId, interstitialUnitId, rewardedUnitId, rewardedInterstitialUnitId,
            appOpenUnitId;
        std::vector<std::string> testDeviceIds;
        std::string keyword;
        std::string androidGameId, iOSGameId;
        bool testMode = false;
    } ads;

    /// Reads and checks the file (the shipped one by default).
    static Result<GameConfig> load(const std::string& file = "");
    /// Checks the text of a settings file; `label` names it in the error.
    static Result<GameConfig> parse(std::string_view text, const std::string& label);

    /// The settings in force: installed by the application, else read from the shipped file the
    /// first time they are asked for (a fault there is logged once, and every address is empty,
    /// so that nothing is opened).
    static const GameConfig& get();
    static void install(GameConfig config);
};

} // namespace topbin
