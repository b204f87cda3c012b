#include "engine/resources/Resources.h"

#include "engine/resources/Assets.h"

#include "engine/core/Log.h"
#include "engine/platform/DataFolders.h"
#include "engine/scene/AssetPaths.h"

#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace topbin {
namespace {

// The error_code overload makes a path that cannot be examined count as no file, where the other
// one would throw.
bool isFile(const std::string& file) {
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
}

std::string joinPath(std::string root, std::string_view relative) {
    if (!root.empty() && root.back() != '/') root += '/';
    return root.append(relative);
}

ImageData makeStandIn() {
    ImageData img;
    img.width = img.height = 64;
    img.standIn = true;
    img.pixels.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = &img.pixels[size_t(y * 64 + x) * 4];
            // Checks are 8 pixels wide: (0, 0) is magenta, (8, 0) gives 1 + 0 and is black, (8, 8)
            // gives 1 + 1 and is magenta again.
            bool magenta = ((x / 8) + (y / 8)) % 2 == 0;
            p[0] = magenta ? 255 : 0;
            p[1] = 0;
            p[2] = magenta ? 255 : 0;
            p[3] = 255;
        }
    return img;
}

} // namespace

std::string Resources::generatedRoot() {
    // The variable is read on each call, while the fallback folder is worked out once and kept.
    if (const char* env = std::getenv("TOPBIN_GENERATED"); env && *env) return env;
    static const std::string root = gameDataFolder("generated", TOPBIN_GENERATED_DIR);
    return root;
}

std::string Resources::find(std::string_view path, ResourceKind kind) {
    if (!isSafeAssetPath(path)) return {};
    static constexpr const char* kImage[] = {".png"};
    static constexpr const char* kSound[] = {".wav", ".ogg"};
    const std::string roots[] = {assetRoot(), generatedRoot()};
    // The root outranks the extension: an .ogg in the asset root wins over a .wav in the generated
    // one, and within one root .wav wins.
    for (const std::string& root : roots) {
        auto try_ = [&](const char* ext) {
            std::string file = joinPath(root, path);
            file += ext;
            return isFile(file) ? file : std::string();
        };
        if (kind == ResourceKind::Image) {
            for (const char* ext : kImage)
                if (std::string f = try_(ext); !f.empty()) return f;
        } else {
            for (const char* ext : kSound)
                if (std::string f = try_(ext); !f.empty()) return f;
        }
    }
    return {};
}

const ImageData& Resources::standIn() {
    static const ImageData img = makeStandIn();
    return img;
}

const ImageData& Resources::loadImage(Assets& assets, std::string_view path) {
    // Stand-ins are cached too, which keeps a missing path to one warning; the cache's map keeps
    // every element where it is, so references handed out stay valid.
    if (const ImageData* cached = assets.images.find(path)) return *cached;

    ImageData img;
    std::string problem;
    std::string file = find(path, ResourceKind::Image);
    // find also returns "" for an unsafe path, so this test comes first to give such a path its
    // own message.
    if (!isSafeAssetPath(path)) {
        problem = "bad texture path '" + std::string(path) + "', using a stand-in";
    } else if (file.empty()) {
        problem = "missing texture '" + std::string(path) + "', using a stand-in";
    } else {
        int w = 0, h = 0, channels = 0;
        // The final 4 makes stb_image deliver four channels whatever the file holds; `channels`
        // receives the file's own count.
        stbi_uc* data = stbi_load(file.c_str(), &w, &h, &channels, 4);
        if (!data) {
            problem = "cannot read texture '" + std::string(path) + "' (" + file + ": " +
                      stbi_failure_reason() + "), using a stand-in";
        } else {
            img.width = w;
            img.height = h;
            // Widened before multiplying, so that the byte count is not computed in int.
            img.pixels.assign(data, data + size_t(w) * size_t(h) * 4);
            stbi_image_free(data);
        }
    }
    if (!problem.empty()) {
        // The copy carries standIn = true, which lets callers tell it from a real image.
        img = standIn();
        Log::warning(problem);
    }
    return assets.images.put(path, std::move(img));
}

} // namespace topbin
