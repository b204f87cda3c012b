#pragma once
// The characters' face textures ("Faces/kicker0".."kicker11", "Faces/keeper0".."keeper3") and the
// kickers' patterned shirts ("Kits/kickerN").

namespace assetgen {
class Output;
/// Writes them all; false when one could not be written.
bool writeFaces(Output& out);
} // namespace assetgen
