#include "game/keeper/GoalKeeper.h"

namespace topbin {

void GoalKeeper::awake() { share = std::static_pointer_cast<GoalKeeper>(shared()); }

void GoalKeeper::reset() { _isTouchedTheBall = 1; }

void GoalKeeper::describe(Fields& f) {
    f.field("_isTouchedTheBall", &GoalKeeper::_isTouchedTheBall);
    f.field("_ball", &GoalKeeper::_ball);
}

} // namespace topbin
