#pragma once
// The balance lab's picture: for every keeper level (rows) and shooter difficulty (columns) the
// goal mouth seen from the pitch, with a dot where each shot crossed the goal line (or was heading
// when a body stopped it), coloured by its outcome.

#include "engine/core/Result.h"
#include "game/ai/BalanceLab.h"

#include <cstdint>
#include <string>
#include <vector>

namespace topbin {

struct ChartCell {
    int level = 0;
    float difficulty = 0;
    std::vector<LabShot> shots;
};

/// The picture's RGBA pixels, rows top to bottom; `width` and `height` receive its size. `title`
/// heads it.
std::vector<uint8_t> drawEndpoints(const std::vector<ChartCell>& cells, const GoalMouth& mouth,
                                   const std::string& title, int& width, int& height);

/// Draws the picture and writes it as a PNG; a refusal says why in one line.
Status writeEndpointsPng(const std::string& path, const std::vector<ChartCell>& cells, const GoalMouth& mouth,
                         const std::string& title);

} // namespace topbin
