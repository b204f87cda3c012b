#pragma once
// A blended plane whose texture is clear over most of it (the pitch markings) still costs every
// pixel it covers, and on a software rasterizer that was a full-screen pass each frame. Cut into
// a grid, it keeps only the cells under which its texture shows something.

#include "engine/render/Mesh.h"
#include "engine/resources/Resources.h"

#include <optional>

namespace topbin {

/// The cells of a `cells` x `cells` grid over `flat` (four corners with uv (0,0), (1,0), (1,1),
/// (0,1), as planes and quads have) where the texture, tiled by `uvTransform` (scale xy, offset
/// zw, repeating), has a texel that is not clear within `marginTexels` of the cell: far away,
/// mipmaps smear a line that wide. Positions, normals and uv are the quad's own, interpolated.
/// nullopt when `flat` is no such quad or nothing would be cut.
std::optional<Mesh> coveredCells(const Mesh& flat, const ImageData& image, const Vec4& uvTransform,
                                 int cells = 64, int marginTexels = 24);

} // namespace topbin
