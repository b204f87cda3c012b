/*
 * Turns a JSON object into the settings that steer the local advertising services, checking each
 * value on the way. parse starts from the defaults and overwrites only the keys present, and the
 * first fault ends it with a message made of label, path and reason. shipped runs parse on the
 * file in the assets; if that cannot be read or is faulty, it logs the error and returns the
 * defaults.
 */
#include "engine/services/AdServiceSettings.h"

#include "engine/core/Log.h"
#include "engine/scene/AssetPaths.h"
#include "engine/scene/JsonText.h"

#include <nlohmann/json.hpp>

namespace topbin {

namespace {
constexpr const char* kFile = "config/adservice.json";

Status fault(const std::string& label, const std::string& at, const std::string& why) {
    return Status::failure(label + ": " + at + ": " + why);
}
} // namespace

Result<AdServiceSettings> AdServiceSettings::parse(std::string_view text, const std::string& label) {
    nlohmann::json j;
    if (Status parsed = parseJsonText(text, label, j); !parsed) return parsed;
    if (!j.is_object()) return fault(label, "/", "expected an object");
    AdServiceSettings s;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string at = "/" + it.key();
        const std::string& key = it.key();
        // The one setting that is an array, so it is dealt with before the check for a number
        // below.
        if (key == "latency") {
            if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
                return fault(label, at, "expected [shortest, longest] in seconds");
            s.latencyMin = (*it)[0].get<double>();
            s.latencyMax = (*it)[1].get<double>();
            // [0.3, 1.2] passes and [2, 1] is refused. Equal ends are allowed and make every load
            // take the same time.
            if (s.latencyMin < 0 || s.latencyMax < s.latencyMin)
                return fault(label, at, "expected 0 <= shortest <= longest");
            continue;
        }
        if (!it->is_number()) return fault(label, at, "expected a number");
        const double v = it->get<double>();
        // Both helpers write the field only after the range check, and their message carries the
        // path of the current key.
        auto share = [&](double& field) -> Status {
            if (v < 0 || v > 1) return fault(label, at, "expected a share from 0 to 1");
            field = v;
            return {};
        };
        auto seconds = [&](float& field) -> Status {
            if (v <= 0 || v > 120) return fault(label, at, "expected seconds above 0, at most 120");
            field = float(v);
            return {};
        };
        Status read;
        if (key == "fillRate")
            read = share(s.fillRate);
        else if (key == "errorRate")
            read = share(s.errorRate);
        else if (key == "showErrorRate")
            read = share(s.showErrorRate);
        else if (key == "rewardedSeconds")
            read = seconds(s.rewardedSeconds);
        else if (key == "interstitialSeconds")
            read = seconds(s.interstitialSeconds);
        else if (key == "closableAfter")
            read = seconds(s.closableAfter);
        else
            return fault(label, at,
                         "unknown setting (expected latency, fillRate, errorRate, showErrorRate, "
                         "rewardedSeconds, interstitialSeconds or closableAfter)");
        if (!read) return read;
    }
    // Checked after the loop, since the keys come in any order and one may keep its default:
    // fillRate 0.97 alone, with the default errorRate 0.05, makes 1.02 and is refused. A load's
    // outcome comes from a single draw split at fillRate and at fillRate + errorRate, so the two
    // shares must fit within 1.
    if (s.fillRate + s.errorRate > 1) return fault(label, "/", "fillRate + errorRate above 1");
    return s;
}

AdServiceSettings AdServiceSettings::shipped() {
    Result<std::string> text = readTextFile(assetFile(kFile));
    if (!text) {
        Log::error(assetLabel(kFile) + ": " + text.error());
        return {};
    }
    Result<AdServiceSettings> s = parse(*text, assetLabel(kFile));
    if (!s) {
        Log::error(s.error());
        return {};
    }
    return *s;
}

} // namespace topbin
