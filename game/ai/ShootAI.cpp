#include "game/ai/ShootAI.h"

namespace topbin {

void ShootAI::awake() {
    shareAI = std::static_pointer_cast<ShootAI>(shared());
    Shoot::awake();
}

void ShootAI::describe(Fields& f) {
    Shoot::describe(f);
    f.field("playerToShoot", &ShootAI::playerToShoot);
    f.field("playerPosition1", &ShootAI::playerPosition1);
    f.field("playerPosition2", &ShootAI::playerPosition2);
}

} // namespace topbin
