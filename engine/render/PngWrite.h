#pragma once
// PNG files from RGBA pixels in memory (screenshots, pictures the tools draw).

#include "engine/core/Result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace topbin {

/// The PNG encoding of `width` x `height` RGBA pixels, rows top to bottom; empty if the
/// encoder refuses them (no pixels, a size that does not match).
std::string encodePng(int width, int height, const std::vector<uint8_t>& rgba);

/// Encodes the pixels and writes the file whole or not at all (writeFileReplacing); a refusal
/// says why in one line that names the file as `what`.
Status writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                const std::string& what = "picture");

} // namespace topbin
