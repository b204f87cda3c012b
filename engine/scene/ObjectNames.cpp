/*
 * Collects the strings stored under "name" keys in the build list's scenes and in the template
 * files. Each file is read as plain JSON and walked to its full depth, so no object or component
 * is created.
 */
#include "engine/scene/ObjectNames.h"

#include "engine/scene/AssetPaths.h"
#include "engine/scene/JsonText.h"
#include "engine/scene/SceneManager.h"

#include <filesystem>

namespace topbin {

namespace {

// Takes "name" from an object at any level, whatever the object stands for, so the set can hold
// more than scene object names.
void collect(const nlohmann::json& j, std::unordered_set<std::string>& names) {
    if (j.is_object()) {
        if (auto it = j.find("name"); it != j.end() && it->is_string()) names.insert(it->get<std::string>());
        for (const auto& [key, value] : j.items())
            collect(value, names);
    } else if (j.is_array()) {
        for (const auto& value : j)
            collect(value, names);
    }
}

// A file that cannot be read adds nothing: its own load says why.
void collectFile(const std::string& file, std::unordered_set<std::string>& names) {
    Result<std::string> text = readTextFile(file);
    if (!text) return;
    nlohmann::json j;
    if (parseJsonText(*text, file, j)) collect(j, names);
}

} // namespace

std::unordered_set<std::string> objectNamesInAssets(const SceneManager& scenes) {
    std::unordered_set<std::string> names;
    for (int i = 0; i < scenes.sceneCount(); ++i)
        collectFile(assetFile("scenes/" + scenes.sceneName(i) + ".json"), names);
    // With the error code a missing templates folder gives an empty loop, where the plain
    // constructor would throw.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(assetFile("templates"), ec))
        if (entry.path().extension() == ".json") collectFile(entry.path().string(), names);
    return names;
}

} // namespace topbin
