/*
 * Makes AudioSource known to the component registry under its own name.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"

namespace topbin {

void registerAudioComponents() { ComponentRegistry::instance().add<AudioSource>("AudioSource"); }

} // namespace topbin
