/*
 * Locates the asset root, judges whether a relative path stays inside it, and reads files up to a
 * size limit. assetFile joins whatever it is given without checking, so a path that comes from
 * data has to pass isSafeAssetPath first. Read failures come back as a Status that does not name
 * the file; the caller adds that.
 */
#include "engine/scene/AssetPaths.h"

#include "engine/platform/DataFolders.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>

namespace topbin {

std::string assetRoot() {
    if (const char* env = std::getenv("TOPBIN_ASSETS"); env && *env) return env;
    static const std::string root = gameDataFolder("assets", TOPBIN_ASSET_DIR);
    return root;
}

std::string assetFile(std::string_view relative) {
    std::string root = assetRoot();
    if (!root.empty() && root.back() != '/') root += '/';
    return root.append(relative);
}

std::string assetLabel(std::string_view relative) { return "assets/" + std::string(relative); }

bool isSafeAssetPath(std::string_view relative) {
    if (relative.empty() || relative.front() == '/') return false;
    // A null character would end the name early once it is passed on as a C string.
    if (relative.find('\\') != std::string_view::npos || relative.find('\0') != std::string_view::npos)
        return false;
    while (true) {
        size_t slash = relative.find('/');
        std::string_view segment = relative.substr(0, slash);
        // Whole segments are compared: "a..b" passes, while "a/../b", "a//b" and "a/" are refused,
        // the last for its empty final segment.
        if (segment.empty() || segment == "." || segment == "..") return false;
        if (slash == std::string_view::npos) return true;
        relative.remove_prefix(slash + 1);
    }
}

Result<std::string> readTextFile(const std::string& file, size_t limit) {
    auto tooLarge = [limit] {
        return Status::failure("larger than the " + std::to_string(limit >> 20) + " MB a data file may be");
    };
    std::string out;
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return Status::failure(std::strerror(errno));
    struct stat st {};
    // Only a regular file has a size worth trusting here; anything else is measured while it is
    // read.
    if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) > limit) {
        std::fclose(f);
        return tooLarge();
    }
    char buffer[16384];
    size_t n;
    // A pipe or a growing file has no size to check up front.
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        // A file of exactly `limit` bytes is accepted.
        if (out.size() + n > limit) {
            std::fclose(f);
            return tooLarge();
        }
        out.append(buffer, n);
    }
    bool failed = std::ferror(f) != 0;
    // Saved because fclose may change errno.
    int savedErrno = errno;
    std::fclose(f);
    // A directory opens but cannot be read.
    if (failed) return Status::failure(std::strerror(savedErrno ? savedErrno : EIO));
    return out;
}

} // namespace topbin
