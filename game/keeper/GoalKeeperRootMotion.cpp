/*
 * Shifts the keeper along x from the animator's move callback, using the row last received through
 * EventChangeLevel. GoalKeeperRecord clears _shouldMove during a replay, so that the recorded
 * positions stand.
 */
#include "game/keeper/GoalKeeperRootMotion.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/keeper/GoalKeeperLevel.h"

namespace topbin {

void GoalKeeperRootMotion::awake() {
    share = std::static_pointer_cast<GoalKeeperRootMotion>(shared());
    GoalKeeperLevel::EventChangeLevel.add(this, &GoalKeeperRootMotion::OnChangeLevel);
}

void GoalKeeperRootMotion::start() {
    _animator = gameObject().getComponentShared<Animator>();
    // The clips' own root motion would fight the sidestep and the slide.
    if (_animator) _animator->setRootMotionTakenOver(true);
}

void GoalKeeperRootMotion::onDestroy() {
    GoalKeeperLevel::EventChangeLevel.remove(this, &GoalKeeperRootMotion::OnChangeLevel);
}

void GoalKeeperRootMotion::OnChangeLevel(LevelGK newLevel, int) { _levelGK = newLevel; }

void GoalKeeperRootMotion::onAnimatorMove() {
    if (!_animator || !_levelGK || !_shouldMove) return;
    Transform& t = transform();
    Vec3 p = t.position();
    // A positive "move" lowers x. At level 0 the multiplier is 0.2, so with the default baseSpeed
    // the keeper steps at 0.2 * 0.4 = 0.08 m/s; a "move" of 0 leaves him in place.
    p.x += _levelGK->_moveSpeed * baseSpeed * time().deltaTime() * float(-_animator->getInteger("move"));
    t.setPosition(p);
}

void GoalKeeperRootMotion::describe(Fields& f) {
    f.field("baseSpeed", &GoalKeeperRootMotion::baseSpeed);
    f.field("_shouldMove", &GoalKeeperRootMotion::_shouldMove);
}

} // namespace topbin
