#pragma once
// The match flow: the match's counters that the shot and the goal judge update.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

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

    void awake() override;
    static void describe(Fields& f);
};

} // namespace topbin
