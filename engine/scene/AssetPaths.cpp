#include "engine/scene/AssetPaths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace topbin {

std::string assetRoot() {
    if (const char* env = std::getenv("TOPBIN_ASSETS"); env && *env) return env;
    return TOPBIN_ASSET_DIR;
}

std::string assetFile(std::string_view relative) {
    std::string root = assetRoot();
    if (!root.empty() && root.back() != '/') root += '/';
    return root.append(relative);
}

std::string assetLabel(std::string_view relative) { return "assets/" + std::string(relative); }

bool isSafeAssetPath(std::string_view relative) {
    if (relative.empty() || relative.front() == '/') return false;
    if (relative.find('\\') != std::string_view::npos || relative.find('\0') != std::string_view::npos)
        return false;
    while (true) {
        size_t slash = relative.find('/');
        std::string_view segment = relative.substr(0, slash);
        if (segment.empty() || segment == "." || segment == "..") return false;
        if (slash == std::string_view::npos) return true;
        relative.remove_prefix(slash + 1);
    }
}

Result<std::string> readTextFile(const std::string& file) {
    std::string out;
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return Status::failure(std::strerror(errno));
    char buffer[16384];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        out.append(buffer, n);
    bool failed = std::ferror(f) != 0;
    int savedErrno = errno;
    std::fclose(f);
    // A directory opens but cannot be read.
    if (failed) return Status::failure(std::strerror(savedErrno ? savedErrno : EIO));
    return out;
}

} // namespace topbin
