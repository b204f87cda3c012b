#pragma once
// The match flow: the match's counters that the shot and the goal judge update, and the
// scoreboard that shows them.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/TextLabel.h"

#include <climits>
#include <memory>
#include <vector>

namespace topbin {

class GamePlay : public Component {
public:
    static inline std::shared_ptr<GamePlay> instance;

    int goals = 0;      ///< goals scored in this match
    int score = 0;      ///< match score (20 a goal)
    int totalShots = 0; ///< shots left
    /// The challenge mode's five challenge objects; one is shown at a time.
    std::vector<Ref<SceneObject>> ChallengeChanllenges;
    // The scoreboard's figures: "GOALS 2", "SHOTS 8", "SCORE 40"; a mode that counts no shots
    // shows "SHOTS -".
    Ref<TextLabel> goalText, shootText, scoreText;

    void awake() override;
    /// The mode's shots at the start of the match.
    void start() override;
    /// The scoreboard follows the counters.
    void update() override;
    static void describe(Fields& f);

private:
    int shownGoals_ = INT_MIN, shownShots_ = INT_MIN, shownScore_ = INT_MIN;
};

} // namespace topbin
