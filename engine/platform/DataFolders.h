#pragma once
// Where the game reads its data and writes the player's. A run from the build tree reads the
// trees it was built from; an installed copy reads <prefix>/share/topbin beside its binary, or
// the first topbin folder on $XDG_DATA_DIRS. Everything the game writes on its own (progress,
// screenshots, saved shots) goes under the player's data folder, never the working directory.

#include "engine/core/Result.h"

#include <string>
#include <string_view>

namespace topbin {

/// $XDG_DATA_HOME/topbin (an absolute XDG_DATA_HOME only), else $HOME/.local/share/topbin;
/// empty when neither is set.
std::string playerDataFolder();

/// `sub` under the player's data folder, made (private, 0700) with its parents when missing;
/// the folder's name, or why there is none.
Result<std::string> makePlayerDataFolder(std::string_view sub);

/// The game's read-only data folder `name` ("assets", "generated"): <exe>/../share/topbin/<name>
/// when it exists, else `treeFolder` for a binary inside the build tree, else <dir>/topbin/<name>
/// for the first $XDG_DATA_DIRS entry that has it (default /usr/local/share:/usr/share). When
/// none exists, the first of these (logged as an error), so what fails to load names the install.
std::string gameDataFolder(std::string_view name, std::string_view treeFolder);

/// The same choice, with the executable, the build tree and $XDG_DATA_DIRS given, for tests.
std::string gameDataFolder(std::string_view name, std::string_view treeFolder, const std::string& exe,
                           const std::string& buildTree, const char* xdgDataDirs);

} // namespace topbin
