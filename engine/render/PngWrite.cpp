/*
 * Encodes RGBA pixels into a string of PNG bytes and writes that out; an empty string carries an
 * encoding failure from one step to the next.
 */
#include "engine/render/PngWrite.h"

#include "engine/core/Log.h"
#include "engine/platform/FileWrite.h"

#include <stb/stb_image_write.h>

namespace topbin {

std::string encodePng(int width, int height, const std::vector<uint8_t>& rgba) {
    std::string png;
    // The product is taken in size_t, not int; a 2x2 picture needs exactly 16 bytes, so the
    // encoder can't read past the vector.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) return png;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
    };
    // On failure, bytes already appended are dropped, so callers can test for empty.
    if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) png.clear();
    return png;
}

Status writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                const std::string& what) {
    // Encoded in memory first: the file is written whole or not at all.
    const std::string png = encodePng(width, height, rgba);
    if (png.empty())
        return Status::failure(
            oneLine("cannot write the " + what + " '" + path + "': the picture could not be encoded"));
    if (Status written = writeFileReplacing(path, png); !written)
        return Status::failure(oneLine("cannot write the " + what + " '" + path + "': " + written.error()));
    return {};
}

} // namespace topbin
