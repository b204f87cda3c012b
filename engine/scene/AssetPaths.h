#pragma once
// Where authored data lives. Asset paths are relative to the asset root and use '/':
// "scenes/GamePlay.json", "templates/Kicker.json".

#include "engine/core/Result.h"

#include <string>
#include <string_view>

namespace topbin {

/// The asset folder: $TOPBIN_ASSETS when set and not empty, else the source tree's assets/.
std::string assetRoot();
/// Absolute (or root-relative) file name of an asset path.
std::string assetFile(std::string_view relative);
/// How errors name an asset: "assets/scenes/GamePlay.json", whatever the root is.
std::string assetLabel(std::string_view relative);
/// A relative path that stays inside the asset root: not empty, no leading '/', no '\\',
/// no empty, "." or ".." segments.
bool isSafeAssetPath(std::string_view relative);
/// A whole file, or why it cannot be read ("No such file or directory").
Result<std::string> readTextFile(const std::string& file);

} // namespace topbin
