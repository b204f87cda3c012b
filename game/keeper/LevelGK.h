#pragma once
// One goalkeeper difficulty level.

#include <string>

namespace topbin {

struct LevelGK {
    float _responsive = 0;  ///< carried with the level; no behaviour reads it
    float _moveSpeed = 0;   ///< sidestep speed multiplier
    float _flyDistance = 0; ///< metres the dive may slide beyond its own reach

    LevelGK() = default;
    /// Note the order: responsive, fly distance, move speed.
    LevelGK(float responsive, float flyDistance, float moveSpeed)
        : _responsive(responsive), _moveSpeed(moveSpeed), _flyDistance(flyDistance) {}
};

std::string traceText(const LevelGK& level);

} // namespace topbin
