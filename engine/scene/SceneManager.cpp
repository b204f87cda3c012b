/*
 * Keeps the ordered list of scene names, turns a name or an index into a position in it, and loads
 * the scene found there. The list is read from JSON when first needed and kept until it is
 * replaced. loadScene only records a request, which applyPendingLoad carries out later, while
 * loadNow goes straight to the same Impl::load. That function reads the new scene first, and only
 * then unloads the old one, sets the active name and index, and hands over the new objects.
 */
#include "engine/scene/SceneManager.h"

#include "engine/core/Event.h"
#include "engine/core/FieldJson.h"
#include "engine/core/Log.h"
#include "engine/scene/AssetPaths.h"
#include "engine/scene/JsonText.h"
#include "engine/scene/SceneLoader.h"

#include <algorithm>
#include <optional>

namespace topbin {
namespace {

constexpr const char* kBuildList = "scenes/build.json";

const std::vector<std::string>& defaultBuildList() {
    static const std::vector<std::string> list = {"Loading", "MainMenu", "GamePlay"};
    return list;
}

// The build list file, or the three scenes every build has (with one logged error) if it is bad.
std::vector<std::string> readBuildList() {
    const std::string label = assetLabel(kBuildList);
    auto refuse = [&](const std::string& why) {
        Log::error(label + ": " + why + "; using the scenes Loading, MainMenu, GamePlay");
        return defaultBuildList();
    };
    Result<std::string> text = readTextFile(assetFile(kBuildList));
    if (!text) return refuse(text.error());
    Json list;
    // The parser was given the label itself, so its error is logged as it stands instead of
    // through refuse, which would put the label in front.
    if (Status parsed = parseJsonText(*text, label, list); !parsed) {
        Log::error(parsed.error() + "; using the scenes Loading, MainMenu, GamePlay");
        return defaultBuildList();
    }
    if (!list.is_array() || list.empty()) return refuse("/: expected a non-empty array of scene names");
    std::vector<std::string> names;
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& n = list[i];
        std::string where = "/" + std::to_string(i) + ": ";
        // Names become part of a file path in load, so each one must pass the path check. A bad
        // entry refuses the whole list, because skipping it would shift the build index of the
        // scenes after it.
        if (!n.is_string() || !isSafeAssetPath(n.get<std::string>()))
            return refuse(where + "expected a scene name");
        // A lookup by name stops at the first match, so a second copy could be reached by index
        // only.
        if (std::find(names.begin(), names.end(), n.get<std::string>()) != names.end())
            return refuse(where + "scene '" + n.get<std::string>() + "' is listed twice");
        names.push_back(n.get<std::string>());
    }
    return names;
}

// "2" -> 2; anything that is not a plain small number -> nullopt.
std::optional<int> parseIndex(std::string_view s) {
    // Six digits give at most 999999, so the sum below cannot overflow an int.
    if (s.empty() || s.size() > 6) return std::nullopt;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        // For "42" v goes 0, 4, 42.
        v = v * 10 + (c - '0');
    }
    return v;
}

} // namespace

struct SceneManager::Impl {
    SceneSwap swap;
    // Mutable so that const lookups can fill it on first use. Unset means not read yet, which
    // differs from a list that was set and is empty.
    mutable std::optional<std::vector<std::string>> list;
    std::string activeName;
    int activeIndex = -1;
    // The index waiting for applyPendingLoad, or -1 when nothing was asked for.
    int pending = -1;

    const std::vector<std::string>& scenes() const {
        if (!list) list = readBuildList();
        return *list;
    }

    /// A name, else a build index; -1 if neither is in the list.
    int resolve(std::string_view nameOrIndex) const {
        // Names come first, so a scene called "2" would win over the scene at index 2.
        auto it = std::find(scenes().begin(), scenes().end(), nameOrIndex);
        if (it != scenes().end()) return int(it - scenes().begin());
        std::optional<int> index = parseIndex(nameOrIndex);
        // parseIndex gives no negative numbers, so only the upper bound needs a check.
        return index && *index < int(scenes().size()) ? *index : -1;
    }

    std::string notListed(int index) const {
        return "scene index " + std::to_string(index) + " is not in the build list (0 to " +
               std::to_string(int(scenes().size()) - 1) + ")";
    }

    // The index must already be in range, as it is not checked here.
    Status load(int index) {
        // A copy, so the name stays valid even if a callback below replaces the list.
        const std::string name = scenes()[size_t(index)];
        // Read and check the whole file before anything of the running scene goes.
        LoadResult next = loadSceneFile(*swap.assets, "scenes/" + name + ".json");
        if (!next) {
            Log::error(next.error());
            return next.status();
        }
        swap.unload();
        // Set before adopt, so that code run by adopt already sees the new scene as the active
        // one.
        activeName = name;
        activeIndex = index;
        if (EventTrace::enabled()) EventTrace::note("scene", std::to_string(index) + " " + name);
        swap.adopt(next->roots);
        return {};
    }
};

SceneManager::SceneManager(SceneSwap swap) : impl_(std::make_unique<Impl>()) {
    impl_->swap = std::move(swap);
}
SceneManager::~SceneManager() = default;

int SceneManager::sceneCount() const { return int(impl_->scenes().size()); }

std::string SceneManager::sceneName(int index) const {
    const auto& s = impl_->scenes();
    return index >= 0 && size_t(index) < s.size() ? s[size_t(index)] : std::string();
}

// Matches names only: "2" is looked up as a name here, not as an index as in resolve.
int SceneManager::indexOf(std::string_view name) const {
    const auto& s = impl_->scenes();
    auto it = std::find(s.begin(), s.end(), name);
    return it == s.end() ? -1 : int(it - s.begin());
}

// The names are taken as given, without the checks of readBuildList. Called before the first
// lookup, this means the file is not read.
void SceneManager::setBuildList(std::vector<std::string> names) { impl_->list = std::move(names); }

// A refused request leaves an earlier one from the same frame in place.
bool SceneManager::loadScene(int index) {
    if (index < 0 || index >= sceneCount()) {
        Log::error(impl_->notListed(index));
        return false;
    }
    impl_->pending = index;
    return true;
}

bool SceneManager::loadScene(std::string_view name) {
    int index = indexOf(name);
    if (index < 0) {
        Log::error("scene '" + std::string(name) + "' is not in the build list");
        return false;
    }
    impl_->pending = index;
    return true;
}

bool SceneManager::loadPending() const { return impl_->pending >= 0; }

bool SceneManager::exists(std::string_view nameOrIndex) const { return impl_->resolve(nameOrIndex) >= 0; }

Status SceneManager::loadNow(std::string_view nameOrIndex) {
    int index = impl_->resolve(nameOrIndex);
    if (index < 0) {
        // The text is parsed again just to choose the message: "7" is reported as an index with
        // the valid range, "Shop" as a name.
        std::optional<int> asIndex = parseIndex(nameOrIndex);
        std::string error = asIndex ? impl_->notListed(*asIndex)
                                    : "scene '" + std::string(nameOrIndex) + "' is not in the build list";
        Log::error(error);
        return Status::failure(error);
    }
    return impl_->load(index);
}

const std::string& SceneManager::activeSceneName() const { return impl_->activeName; }
int SceneManager::activeSceneIndex() const { return impl_->activeIndex; }

void SceneManager::applyPendingLoad() {
    if (impl_->pending < 0) return;
    int index = impl_->pending;
    impl_->pending = -1;      // a request made while the new scene wakes waits for the next frame
    (void)impl_->load(index); // a failed load is logged and leaves the running scene
}

} // namespace topbin
