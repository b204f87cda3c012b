#pragma once
// The keeper's difficulty table: applies one level (reaction window, fly distance, the level's
// animation controllers) and remembers the last automatic level while a human keeps goal.

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/keeper/LevelGK.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace topbin {

class GoalKeeperLevel : public Component {
public:
    static inline std::shared_ptr<GoalKeeperLevel> share;
    static inline Event<LevelGK, int> EventChangeLevel{"GoalKeeperLevel.EventChangeLevel"};

    static constexpr int kHumanLevel = 13;
    std::array<LevelGK, 14> _levels = defaultLevels();
    std::vector<std::string> _animatorControllers;      ///< the keeper's, by level
    std::vector<std::string> _animatorControllerClones; ///< the mirror keeper's, by level
    Ref<Animator> _animator;
    Ref<Animator> _animatorClone;
    int _level = 0;
    int _previousLevel = 0;

    void awake() override;
    void start() override;

    void setLevel(int level);
    std::optional<LevelGK> getLevelGK(int level) const;
    int getMaxLevel() const { return int(_levels.size()) - 1; }
    void setGKControlByHuman() { setLevel(kHumanLevel); }
    void setGKPreviousLevel() { setLevel(_previousLevel); }

    static std::array<LevelGK, 14> defaultLevels();
    static void describe(Fields& f);

private:
    void applyController(Animator* animator, const std::vector<std::string>& names, int level);
};

} // namespace topbin
