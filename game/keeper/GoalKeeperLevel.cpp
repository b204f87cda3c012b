/*
 * Switches the keeper between the rows of a fixed table and pushes the chosen row out: the delay
 * factor and fly distance go straight into the other keeper components, the controllers into both
 * animators, and the whole row to the listeners of EventChangeLevel. The human and previous-level
 * switches both go through setLevel. An index outside the table leaves everything as it was, apart
 * from a logged warning.
 */
#include "game/keeper/GoalKeeperLevel.h"

#include "engine/Engine.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Log.h"
#include "game/keeper/GoalKeeper.h"
#include "game/keeper/GoalKeeperClone.h"
#include "game/keeper/GoalKeeperHorizontalFly.h"

namespace topbin {

// Each row gives responsive, fly distance, move speed. The last row, index 13, is the human's and
// must stay last, because setLevel takes getMaxLevel() for the human level while
// setGKControlByHuman uses kHumanLevel.
std::array<LevelGK, 14> GoalKeeperLevel::defaultLevels() {
    return {LevelGK(1.2f, 0.5f, 0.2f), LevelGK(1.5f, 0.9f, 0.5f), LevelGK(1.8f, 1.1f, 0.8f),
            LevelGK(2.1f, 1.2f, 1.1f), LevelGK(2.4f, 1.3f, 1.4f), LevelGK(2.7f, 1.4f, 1.7f),
            LevelGK(3.0f, 1.5f, 2.0f), LevelGK(3.0f, 1.6f, 2.3f), LevelGK(3.2f, 1.7f, 2.6f),
            LevelGK(3.4f, 1.8f, 2.9f), LevelGK(3.6f, 1.9f, 3.0f), LevelGK(3.8f, 2.0f, 3.0f),
            LevelGK(4.0f, 2.1f, 3.0f), LevelGK(3.0f, 1.1f, 2.6f)};
}

void GoalKeeperLevel::awake() {
    share = std::static_pointer_cast<GoalKeeperLevel>(shared());
    _level = 0;
    _previousLevel = 0;
}

void GoalKeeperLevel::start() {
    // Without a mirror keeper the reference stays empty and applyController skips it.
    if (alive(GoalKeeperClone::share))
        _animatorClone = GoalKeeperClone::share->gameObject().getComponentShared<Animator>();
}

std::optional<LevelGK> GoalKeeperLevel::getLevelGK(int level) const {
    if (level >= 0 && size_t(level) < _levels.size()) return _levels[size_t(level)];
    Log::warning("Level " + std::to_string(level) +
                 " excceed tha max level : " + std::to_string(_levels.size()));
    return std::nullopt;
}

void GoalKeeperLevel::applyController(Animator* animator, const std::vector<std::string>& names, int level) {
    // setLevel has already refused negative levels, so the cast cannot wrap here. A list shorter
    // than the table, or an empty name, keeps the current controller.
    if (!animator || size_t(level) >= names.size() || names[size_t(level)].empty()) return;
    const std::string& name = names[size_t(level)];
    // The match flow applies its level every frame; swapping in the same controller again
    // would restart the keeper's state machine each time.
    if (animator->controller() && animator->controller()->name == name) return;
    Result<ControllerRef> c = loadController(engine().assets(), name);
    if (!c) {
        Log::error(c.error());
        return;
    }
    animator->setController(*c);
}

void GoalKeeperLevel::setLevel(int level) {
    std::optional<LevelGK> record = getLevelGK(level);
    if (!record) return;
    // The human row is not remembered: from level 5, setLevel(13) stores 5, a second setLevel(13)
    // leaves it, and setGKPreviousLevel returns to 5.
    if (_level != getMaxLevel()) _previousLevel = _level;
    _level = level;
    if (alive(GoalKeeper::share))
        GoalKeeper::share->_delayFactor = level == 0 ? 0.3f : level == 1 ? 0.7f : 1.0f;
    if (alive(GoalKeeperHorizontalFly::share))
        GoalKeeperHorizontalFly::share->setFlyDistance(record->_flyDistance);
    applyController(_animator.get(), _animatorControllers, level);
    applyController(_animatorClone.get(), _animatorControllerClones, level);
    // Comes last, so listeners find _level and the fly distance already updated.
    EventChangeLevel(*record, level);
}

void GoalKeeperLevel::describe(Fields& f) {
    f.field("_animatorControllers", &GoalKeeperLevel::_animatorControllers);
    f.field("_animatorControllerClones", &GoalKeeperLevel::_animatorControllerClones);
    f.field("_animator", &GoalKeeperLevel::_animator);
    f.method("setLevel", &GoalKeeperLevel::setLevel);
    f.method("setGKControlByHuman", &GoalKeeperLevel::setGKControlByHuman);
    f.method("setGKPreviousLevel", &GoalKeeperLevel::setGKPreviousLevel);
}

} // namespace topbin
