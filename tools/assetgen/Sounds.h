#pragma once
// The generated sounds: effects, crowd reactions, the crowd bed and two music loops.

#include "Synth.h"

namespace assetgen {

class Output;

Buffer kickSound();
Buffer catchSound();
Buffer whistleSound();
Buffer crowdGoalSound();
Buffer crowdOutSound();
Buffer buttonSound();
Buffer barSound();
Buffer netSound();
Buffer wallSound();
Buffer goalSignalSound();
Buffer goalExtraSignalSound();
/// Loops: the last sample runs on into the first.
Buffer crowdBedLoop();
Buffer menuMusicLoop();
Buffer fastMusicLoop();

/// Writes every clip under Sound/; false when one could not be written.
bool writeSounds(Output& out);

} // namespace assetgen
