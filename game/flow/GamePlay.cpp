#include "game/flow/GamePlay.h"

#include "engine/prefs/Prefs.h"
#include "game/common/GameModes.h"

#include <string>

namespace topbin {

void GamePlay::awake() { instance = std::static_pointer_cast<GamePlay>(shared()); }

void GamePlay::start() {
    const GameMode& mode = currentGameMode(prefs());
    if (mode.startShots < 0)
        totalShots = prefs().getInt(keys::kShots);
    else if (mode.startShots > 0)
        totalShots = mode.startShots;
}

void GamePlay::update() {
    // Labels are written only when a figure changes, so a quiet frame builds no text.
    if (goalText && goals != shownGoals_) goalText->text = "GOALS " + std::to_string(shownGoals_ = goals);
    if (scoreText && score != shownScore_) scoreText->text = "SCORE " + std::to_string(shownScore_ = score);
    // A mode that takes no shot has no shots left to show; INT_MAX stands for that.
    const int shots = currentGameMode(prefs()).shotCost == ShotCost::Never ? INT_MAX : totalShots;
    if (shootText && shots != shownShots_)
        shootText->text = (shownShots_ = shots) == INT_MAX ? "SHOTS -" : "SHOTS " + std::to_string(shots);
}

void GamePlay::describe(Fields& f) {
    f.field("goals", &GamePlay::goals);
    f.field("score", &GamePlay::score);
    f.field("totalShots", &GamePlay::totalShots);
    f.field("ChallengeChanllenges", &GamePlay::ChallengeChanllenges);
    f.field("goalText", &GamePlay::goalText);
    f.field("shootText", &GamePlay::shootText);
    f.field("scoreText", &GamePlay::scoreText);
}

} // namespace topbin
