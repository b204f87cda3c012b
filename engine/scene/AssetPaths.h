#pragma once
// Where authored data lives. Asset paths are relative to the asset root and use '/':
// "scenes/GamePlay.json", "templates/Kicker.json".

#include "engine/core/Result.h"

#include <string>
#include <string_view>

namespace topbin {

/// The asset folder: $TOPBIN_ASSETS when set and not empty, else an installed game's share/topbin/assets
/// (gameDataFolder), else the source tree's assets/.
std::string assetRoot();
/// Absolute (or root-relative) file name of an asset path.
std::string assetFile(std::string_view relative);
/// How errors name an asset: "assets/scenes/GamePlay.json", whatever the root is.
std::string assetLabel(std::string_view relative);
/// A relative path that stays inside the asset root: not empty, no leading '/', no '\\',
/// no empty, "." or ".." segments.
bool isSafeAssetPath(std::string_view relative);
/// The largest data file a loader reads: every authored file is far smaller, and a bigger one
/// is a mistake or hostile, not something to parse into many times its size in memory.
constexpr size_t kMaxTextFileBytes = size_t(16) << 20;

/// A whole file, or why it cannot be read ("No such file or directory", or that it is larger
/// than `limit` bytes).
Result<std::string> readTextFile(const std::string& file, size_t limit = kMaxTextFileBytes);

} // namespace topbin
