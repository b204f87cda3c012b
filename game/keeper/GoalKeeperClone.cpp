/*
 * Measures in each physics step how far sideways two points lie from this object;
 * GoalKeeperHorizontalFly takes the result as the dive's reach.
 */
#include "game/keeper/GoalKeeperClone.h"

#include "engine/animation/Animator.h"
#include "engine/core/Transform.h"

#include <cmath>

namespace topbin {

void GoalKeeperClone::awake() {
    share = std::static_pointer_cast<GoalKeeperClone>(shared());
    cacheTrans = gameObject().transformRef();
}

void GoalKeeperClone::fixedUpdate() {
    const float x = cacheTrans->position().x;
    // With the body at 0.5, a point at -0.8 gives 1.3. Without a point the old value stays.
    if (_pointLeft) nearDistanceLeft = std::abs(_pointLeft->position().x - x);
    if (_pointRight) nearDistanceRight = std::abs(_pointRight->position().x - x);
}

Animator* GoalKeeperClone::animator() const { return gameObject().getComponent<Animator>(); }

void GoalKeeperClone::describe(Fields& f) {
    f.field("_pointLeft", &GoalKeeperClone::_pointLeft);
    f.field("_pointRight", &GoalKeeperClone::_pointRight);
}

} // namespace topbin
