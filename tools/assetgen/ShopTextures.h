#pragma once
// The shop's generated textures: the dressing room set and the four match balls.

#include "Canvas.h"

namespace assetgen {

class Output;

/// Ball `index` (0 CLASSIC, 1 STRIKER, 2 AURORA, 3 RETRO) wrapped round a sphere: u the longitude,
/// v the latitude from the bottom pole (row 0) to the top one, as the engine's sphere maps it.
Canvas ballTexture(int index);
constexpr int kBallCount = 4;

/// Writes the dressing room's and the balls' textures; false when one could not be written.
bool writeDressingRoomTextures(Output& out);
bool writeBallTextures(Output& out);

} // namespace assetgen
