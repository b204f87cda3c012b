#pragma once
// How the local advertising services behave: how long a load takes, how often it fills or
// fails, how long each kind of advert runs. Read from assets/config/adservice.json; the seed
// (the command line's --seed) draws each load's latency and outcome, and a test can script the
// outcomes of the next loads and shows outright.

#include "engine/core/Result.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace topbin {

enum class AdLoadOutcome { Fill, NoFill, Error };

struct AdServiceSettings {
    double latencyMin = 0.3, latencyMax = 1.2; ///< seconds of real time from request to callback
    double fillRate = 0.9;                     ///< share of loads that bring an advert
    double errorRate = 0.05;                   ///< share of loads that fail with a network error
    double showErrorRate = 0.0;                ///< share of shows of a loaded advert that fail
    float rewardedSeconds = 15;                ///< a rewarded advert's length
    float interstitialSeconds = 8;             ///< an interstitial's (and an app-open advert's) length
    float closableAfter = 5;                   ///< an interstitial's close button waits this long
    uint64_t seed = 1;

    /// Outcomes of the next loads, taken before any draw (tests).
    std::deque<AdLoadOutcome> scriptedLoads;
    /// Whether the next shows fail, taken before any draw (tests).
    std::deque<bool> scriptedShowFailures;

    static Result<AdServiceSettings> parse(std::string_view text, const std::string& label);
    /// The shipped file; its defaults above if it cannot be read (logged).
    static AdServiceSettings shipped();
};

} // namespace topbin
