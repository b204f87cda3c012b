#pragma once
// Moves the keeper sideways while "move" is set, at the level's sidestep speed, in place of the
// animations' own root motion.

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "game/keeper/LevelGK.h"

#include <memory>
#include <optional>

namespace topbin {

class GoalKeeperRootMotion : public Component {
public:
    static inline std::shared_ptr<GoalKeeperRootMotion> share;

    Ref<Animator> _animator;
    std::optional<LevelGK> _levelGK; ///< none until the first level is applied
    float baseSpeed = 0.4f;          ///< m/s before the level's multiplier
    bool _shouldMove = true;

    void awake() override;
    void start() override;
    void onDestroy() override;
    void onAnimatorMove() override;
    void OnChangeLevel(LevelGK newLevel, int level);

    static void describe(Fields& f);
};

} // namespace topbin
