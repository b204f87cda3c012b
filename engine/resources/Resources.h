#pragma once
// Resources by path, as the game names them: "Sound/shoot", "Uniform/UniformFootball_Brazil".
// A path is looked up first in the asset folder (a designer's file takes over) and then in the
// folder the build generated, with the extension of its kind: .png for images, .wav or .ogg
// for sounds.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace topbin {

struct Assets;

enum class ResourceKind { Image, Sound };

/// An 8-bit RGBA image, rows from the top as in the file.
struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; ///< width * height * 4 bytes
    bool standIn = false;        ///< the checker that replaces a missing or unreadable image
};

class Resources {
public:
    /// The generated folder: $TOPBIN_GENERATED when set and not empty, else the build's own.
    static std::string generatedRoot();

    /// The file that serves `path`, or "" when there is none or the path is unsafe (empty,
    /// absolute, with "..", "." or empty segments, or a backslash). No log line.
    static std::string find(std::string_view path, ResourceKind kind);

    /// The image for `path`, cached by path in `assets`. A missing or unreadable image, or an
    /// unsafe path, gives the magenta and black stand-in and one warning (the stand-in is cached
    /// like any image, so the path is not tried again). The reference stays valid until the
    /// cache is cleared.
    static const ImageData& loadImage(Assets& assets, std::string_view path);

    /// The stand-in image (64 x 64, 8 px checks).
    static const ImageData& standIn();
};

} // namespace topbin
