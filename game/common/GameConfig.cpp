/*
 * Turns the settings file into a GameConfig and holds the one in force. Text flows from load() to
 * parse(), which hands each top-level object to its own reader; the first fault stops the work and
 * travels back as a one-line message. get() and install() share a single optional: whichever runs
 * first fills it, and get() touches the file only while it is still empty. An install() meant to
 * replace the shipped settings therefore belongs before the first get(), or the file is read for
 * nothing.
 */
#include "game/common/GameConfig.h"

#include "engine/core/Log.h"
#include "engine/platform/UrlOpener.h"
#include "engine/scene/AssetPaths.h"
#include "engine/scene/JsonText.h"

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <utility>

namespace topbin {

namespace {

constexpr const char* kFile = "config/game.json";

// A function-local static is built on the first call, so the optional is ready even if another
// static's initialiser asks for the settings. Empty means that nothing was installed or loaded
// yet.
std::optional<GameConfig>& installed() {
    static std::optional<GameConfig> config;
    return config;
}

// "file: /links/rateus: why"
Status fault(const std::string& label, const std::string& at, const std::string& why) {
    return Status::failure(label + ": " + at + ": " + why);
}

// Works in two passes over one table of key names and target fields: the first walks the file's
// keys and fills the fields, the second looks for fields left empty. A new link needs a row here,
// a member in Links and a mention in the error text.
Status readLinks(const nlohmann::json& j, GameConfig::Links& links, const std::string& label) {
    if (!j.is_object()) return fault(label, "/links", "expected an object of web addresses");
    const std::array<std::pair<const char*, std::string*>, 5> fields = {{{"rateus", &links.rateus},
                                                                         {"moregames", &links.moregames},
                                                                         {"privacy", &links.privacy},
                                                                         {"soccer", &links.soccer},
                                                                         {"shootgame", &links.shootgame}}};
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string at = "/links/" + it.key();
        std::string* field = nullptr;
        for (auto& [name, target] : fields)
            if (it.key() == name) field = target;
        // The name is checked before the value, so a misspelt key is reported as unknown whatever
        // it holds.
        if (!field)
            return fault(label, at,
                         "unknown link (expected rateus, moregames, privacy, soccer or shootgame)");
        if (!it->is_string()) return fault(label, at, "expected a web address in quotes");
        // get_ref throws on a value of another type, so the string check has to come first.
        const std::string& url = it->get_ref<const std::string&>();
        if (std::string why = UrlOpener::refusal(url); !why.empty()) return fault(label, at, why);
        *field = url;
    }
    // Runs after the loop because an absent key never enters it. A file without "privacy" ends
    // here with: label: /links: missing "privacy".
    for (auto& [name, target] : fields)
        if (target->empty()) return fault(label, "/links", std::string("missing \"") + name + "\"");
    return {};
}

// Leaves `out` untouched on a fault. The type test stands left of the || so that get_ref is
// reached only for strings.
Status readText(const nlohmann::json& j, const std::string& label, const std::string& at, std::string& out) {
    if (!j.is_string() || j.get_ref<const std::string&>().empty())
        return fault(label, at, "expected a text in quotes");
    out = j.get<std::string>();
    return {};
}

// Unlike the links, nothing here is compulsory: a service or setting left out keeps the default
// already in `ads`. Unknown names and wrong types still fail the whole file.
Status readAds(const nlohmann::json& j, GameConfig::Ads& ads, const std::string& label) {
    if (!j.is_object()) return fault(label, "/ads", "expected an object with \"primary\" and \"secondary\"");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string at = "/ads/" + it.key();
        if (!it->is_object()) return fault(label, at, "expected an object");
        const bool primary = it.key() == "primary";
        if (!primary && it.key() != "secondary")
            return fault(label, at, "unknown service (expected primary or secondary)");
        // Both tables are built for either service, and `primary` decides which one may match. So
        // "keyword" under "secondary" finds no target and falls through to the unknown-setting
        // fault.
        const std::array<std::pair<const char*, std::string*>, 6> primaryTexts = {
            {{"bannerUnitId", &ads.bannerUnitId},
             {"interstitialUnitId", &ads.interstitialUnitId},
             {"rewardedUnitId", &ads.rewardedUnitId},
             {"rewardedInterstitialUnitId", &ads.rewardedInterstitialUnitId},
             {"appOpenUnitId", &ads.appOpenUnitId},
             {"keyword", &ads.keyword}}};
        const std::array<std::pair<const char*, std::string*>, 2> secondaryTexts = {
            {{"androidGameId", &ads.androidGameId}, {"iOSGameId", &ads.iOSGameId}}};
        for (auto f = it->begin(); f != it->end(); ++f) {
            const std::string fat = at + "/" + f.key();
            std::string* text = nullptr;
            for (auto& [name, target] : primaryTexts)
                if (primary && f.key() == name) text = target;
            for (auto& [name, target] : secondaryTexts)
                if (!primary && f.key() == name) text = target;
            if (text) {
                if (Status r = readText(*f, label, fat, *text); !r) return r;
            } else if (primary && f.key() == "testDeviceIds") {
                if (!f->is_array()) return fault(label, fat, "expected a list of device ids");
                // The file's list replaces what `ads` held instead of adding to it.
                ads.testDeviceIds.clear();
                for (size_t i = 0; i < f->size(); ++i) {
                    std::string id;
                    // The index goes into the path, so a bad third id is reported at
                    // /ads/primary/testDeviceIds/2.
                    if (Status r = readText((*f)[i], label, fat + "/" + std::to_string(i), id); !r) return r;
                    ads.testDeviceIds.push_back(id);
                }
            } else if (!primary && f.key() == "testMode") {
                if (!f->is_boolean()) return fault(label, fat, "expected true or false");
                ads.testMode = f->get<bool>();
            } else {
                return fault(label, fat, "unknown setting");
            }
        }
    }
    return {};
}

} // namespace

// Fills a local config and returns it only after every key has passed, so a caller never receives
// a half-read one.
Result<GameConfig> GameConfig::parse(std::string_view text, const std::string& label) {
    nlohmann::json j;
    if (Status parsed = parseJsonText(text, label, j); !parsed) return parsed;
    if (!j.is_object()) return fault(label, "/", "expected an object");
    GameConfig config;
    // readLinks() can only miss single addresses inside an object it is given; this flag catches a
    // file with no "links" object at all.
    bool links = false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "links") {
            if (Status read = readLinks(*it, config.links, label); !read) return read;
            links = true;
        } else if (it.key() == "ads") {
            if (Status read = readAds(*it, config.ads, label); !read) return read;
        } else {
            return fault(label, "/" + it.key(), "unknown setting (expected \"links\" or \"ads\")");
        }
    }
    if (!links) return fault(label, "/", "missing \"links\"");
    return config;
}

// An empty `file` selects the shipped asset, whose path for opening and label for messages come
// from separate helpers. For a named file the same text serves as both.
Result<GameConfig> GameConfig::load(const std::string& file) {
    const std::string path = file.empty() ? assetFile(kFile) : file;
    const std::string label = file.empty() ? assetLabel(kFile) : file;
    Result<std::string> text = readTextFile(path);
    if (!text) return Status::failure(label + ": " + text.error());
    return parse(*text, label);
}

// The reference points into the shared optional. A later install() assigns over that same object,
// so a reference kept by a caller then shows the new values.
const GameConfig& GameConfig::get() {
    auto& config = installed();
    if (!config) {
        Result<GameConfig> read = load();
        if (read) {
            config = std::move(*read);
        } else {
            Log::error(read.error());
            // Storing a default config fills the optional, so the next call skips the load and the
            // error is not logged again.
            config = GameConfig{};
        }
    }
    return *config;
}

void GameConfig::install(GameConfig config) { installed() = std::move(config); }

} // namespace topbin
