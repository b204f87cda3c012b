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

std::optional<GameConfig>& installed() {
    static std::optional<GameConfig> config;
    return config;
}

// "file: /links/rateus: why"
Status fault(const std::string& label, const std::string& at, const std::string& why) {
    return Status::failure(label + ": " + at + ": " + why);
}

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
        if (!field)
            return fault(label, at,
                         "unknown link (expected rateus, moregames, privacy, soccer or shootgame)");
        if (!it->is_string()) return fault(label, at, "expected a web address in quotes");
        const std::string& url = it->get_ref<const std::string&>();
        if (std::string why = UrlOpener::refusal(url); !why.empty()) return fault(label, at, why);
        *field = url;
    }
    for (auto& [name, target] : fields)
        if (target->empty()) return fault(label, "/links", std::string("missing \"") + name + "\"");
    return {};
}

} // namespace

Result<GameConfig> GameConfig::parse(std::string_view text, const std::string& label) {
    nlohmann::json j;
    if (Status parsed = parseJsonText(text, label, j); !parsed) return parsed;
    if (!j.is_object()) return fault(label, "/", "expected an object");
    GameConfig config;
    bool links = false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "links") {
            if (Status read = readLinks(*it, config.links, label); !read) return read;
            links = true;
        } else {
            return fault(label, "/" + it.key(), "unknown setting (expected \"links\")");
        }
    }
    if (!links) return fault(label, "/", "missing \"links\"");
    return config;
}

Result<GameConfig> GameConfig::load(const std::string& file) {
    const std::string path = file.empty() ? assetFile(kFile) : file;
    const std::string label = file.empty() ? assetLabel(kFile) : file;
    Result<std::string> text = readTextFile(path);
    if (!text) return Status::failure(label + ": " + text.error());
    return parse(*text, label);
}

const GameConfig& GameConfig::get() {
    auto& config = installed();
    if (!config) {
        Result<GameConfig> read = load();
        if (read) {
            config = std::move(*read);
        } else {
            Log::error(read.error());
            config = GameConfig{};
        }
    }
    return *config;
}

void GameConfig::install(GameConfig config) { installed() = std::move(config); }

} // namespace topbin
