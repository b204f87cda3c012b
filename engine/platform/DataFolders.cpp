/*
 * Chooses folders from environment variables and the running binary's location. For the player, a
 * path is built from XDG_DATA_HOME or HOME, and makePlayerDataFolder() creates it before handing
 * it out. For game data, the two-argument gameDataFolder() gathers the executable path, build tree
 * and search list, and the five-argument form tries the candidates in order. That form returns a
 * name even when no folder exists, so its caller checks again and logs the failure.
 */
#include "engine/platform/DataFolders.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace topbin {

std::string playerDataFolder() {
    // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules ask.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return std::string(data) + "/topbin";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/.local/share/topbin";
    return {};
}

Result<std::string> makePlayerDataFolder(std::string_view sub) {
    const std::string root = playerDataFolder();
    if (root.empty()) return Status::failure("neither XDG_DATA_HOME nor HOME is set");
    const fs::path folder = sub.empty() ? fs::path(root) : fs::path(root) / sub;
    fs::path partial;
    // mkdir makes one level at a time, so each prefix is tried in turn: /home, then /home/u, then
    // /home/u/.local. EEXIST is the normal result for levels already there, whose permissions stay
    // as they are.
    for (const auto& part : folder) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return Status::failure("cannot create " + partial.string() + ": " + std::strerror(errno));
    }
    // EEXIST is also what mkdir reports when a plain file holds the name, so the finished path
    // still has to prove it is a folder.
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return Status::failure(folder.string() + " is not a folder");
    return folder.string();
}

namespace {

bool isFolder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// Compares whole components rather than text, so /src/build2/game is not inside /src/build.
bool isInside(const fs::path& file, const fs::path& folder) {
    auto f = file.begin();
    for (auto d = folder.begin(); d != folder.end(); ++d, ++f) {
        if (d->empty()) continue; // a trailing '/'
        if (f == file.end() || *f != *d) return false;
    }
    return true;
}

} // namespace

std::string gameDataFolder(std::string_view name, std::string_view treeFolder, const std::string& exe,
                           const std::string& buildTree, const char* xdgDataDirs) {
    const std::string tree(treeFolder);
    if (exe.empty()) return tree;
    // For /opt/game/bin/play the two parent_path() calls drop the file name and then bin, giving
    // /opt/game/share/topbin followed by `name`.
    const fs::path beside = fs::path(exe).parent_path().parent_path() / "share" / "topbin" / name;
    if (isFolder(beside)) return beside.string();
    // A build-tree binary reads its own trees, even where a copy of the game is installed.
    std::error_code ec;
    const fs::path build = fs::weakly_canonical(buildTree, ec);
    // An empty buildTree has to be ruled out, because isInside() finds no component to mismatch in
    // an empty folder and would accept any executable.
    if (!buildTree.empty() && !ec && isInside(fs::path(exe), build)) return tree;

    // Unset or empty means the standard pair; relative entries are invalid and skipped.
    std::string_view dirs = xdgDataDirs && *xdgDataDirs ? xdgDataDirs : "/usr/local/share/:/usr/share/";
    // Takes one entry per pass: "/a:b:/c" tries /a, skips b and tries /c. The last entry has no
    // colon, which empties `dirs` and ends the loop.
    while (!dirs.empty()) {
        const size_t colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
        if (dir.empty() || dir.front() != '/') continue;
        const fs::path candidate = fs::path(dir) / "topbin" / name;
        if (isFolder(candidate)) return candidate.string();
    }
    // Nothing anywhere: name the place an install keeps it, so the error says where to look.
    return beside.string();
}

std::string gameDataFolder(std::string_view name, std::string_view treeFolder) {
    std::error_code ec;
    // When the link cannot be read, an empty executable path is passed on, which makes the other
    // overload return treeFolder at once.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    std::string folder = gameDataFolder(name, treeFolder, ec ? std::string() : exe.string(),
                                        TOPBIN_BUILD_TREE, std::getenv("XDG_DATA_DIRS"));
    if (!isFolder(folder))
        Log::error("no game data '" + std::string(name) + "' beside the game (" + folder +
                   ") nor in a topbin folder on XDG_DATA_DIRS; reinstall the game");
    return folder;
}

} // namespace topbin
