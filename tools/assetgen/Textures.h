#pragma once
// The generated textures: kits, numbers and the stadium's pieces.

#include "Canvas.h"

#include <string>
#include <vector>

namespace assetgen {

class Output;

/// The kit nations in the game's order, "None" last.
const std::vector<std::string>& kitCountries();
/// The 128x128 shirt of a nation (an unknown name gets the neutral training kit).
Canvas kitTexture(const std::string& country);
/// A 64x64 shirt number, white with a dark rim on transparent.
Canvas numberTexture(int number);
/// A number's strokes, centred on the origin, `height` pixels high (y down); `condensed` is a
/// digit's width in heights. Thicken them by numberStrokeRadius(height).
std::vector<std::vector<P2>> numberStrokes(int number, float height, float condensed);
float numberStrokeRadius(float height);
/// The fortune wheel's face with its prizes, and the pointer above it.
Canvas wheelTexture();
Canvas wheelPointerTexture();

Canvas grassTexture();
Canvas markingsTexture();
Canvas netTexture();
Canvas flagTexture(int index);
Canvas markerTexture(bool critical);
Canvas aimTexture();
Canvas crowdTexture();
Canvas skyTexture();

/// Writes every texture; false when one could not be written.
bool writeTextures(Output& out);

// The other stadiums' skies, floodlights, rain and village pieces (Stadiums.cpp).
bool writeStadiumTextures(Output& out);

} // namespace assetgen
