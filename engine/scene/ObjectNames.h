#pragma once
// The names the game's files give objects: every scene of the build list and every template.
// What a scripted click may name is checked against them when the timeline is read, before any
// scene that holds the element has loaded.

#include <string>
#include <unordered_set>

namespace topbin {

class SceneManager;

std::unordered_set<std::string> objectNamesInAssets(const SceneManager& scenes);

} // namespace topbin
