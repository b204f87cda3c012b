#include "game/flow/GamePlay.h"

namespace topbin {

void GamePlay::awake() { instance = std::static_pointer_cast<GamePlay>(shared()); }

void GamePlay::describe(Fields& f) {
    f.field("goals", &GamePlay::goals);
    f.field("score", &GamePlay::score);
    f.field("totalShots", &GamePlay::totalShots);
    f.field("ChallengeChanllenges", &GamePlay::ChallengeChanllenges);
}

} // namespace topbin
