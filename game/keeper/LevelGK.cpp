/*
 * Writes a level as labelled text, with move speed before fly distance, unlike the constructor.
 */
#include "game/keeper/LevelGK.h"

#include "engine/core/Log.h"

namespace topbin {

std::string traceText(const LevelGK& level) {
    return "(responsive " + toText(level._responsive) + ", moveSpeed " + toText(level._moveSpeed) +
           ", flyDistance " + toText(level._flyDistance) + ")";
}

} // namespace topbin
