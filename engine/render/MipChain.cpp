/*
 * Halves an RGBA image by averaging 2x2 blocks; feeding each result back in walks the chain down
 * to 1x1.
 */
#include "engine/render/MipChain.h"

#include <algorithm>

namespace topbin {

ImageData nextMipLevel(const ImageData& image) {
    ImageData out;
    out.width = std::max(image.width / 2, 1);
    out.height = std::max(image.height / 2, 1);
    out.standIn = image.standIn;
    out.pixels.resize(size_t(out.width) * size_t(out.height) * 4);
    const auto at = [&](int x, int y, int c) {
        // Matters only when a side is 1, where the pixel repeats; width 5 gives 2 and reads
        // columns 0 to 3.
        x = std::min(x, image.width - 1), y = std::min(y, image.height - 1);
        return int(image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4 + size_t(c)]);
    };
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 4; ++c) {
                const int sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) +
                                at(2 * x + 1, 2 * y + 1, c);
                // Adding 2 rounds to nearest: a sum of 3 gives 1, not 0.
                out.pixels[(size_t(y) * size_t(out.width) + size_t(x)) * 4 + size_t(c)] =
                    uint8_t((sum + 2) / 4);
            }
    return out;
}

} // namespace topbin
