#pragma once
// The smaller levels of a texture, made on the CPU: drivers that rasterize in software build
// mipmaps with shaders of their own, compiled on the first upload (a seventh of a second on
// llvmpipe for the pitch alone).

#include "engine/resources/Resources.h"

namespace topbin {

/// The next mipmap level: half the size in each direction, rounded down (at least 1), each pixel
/// the mean of the 2x2 block above it; an odd size drops its last row or column, as GL's sizes do.
ImageData nextMipLevel(const ImageData& image);

} // namespace topbin
