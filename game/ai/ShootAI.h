#pragma once
// The automatic shooter: a shot controller that can also kick by itself. For now it carries the
// kicker models and stand points that every turn preparation reads.

#include "engine/core/Reflection.h"
#include "game/shot/Shoot.h"

#include <memory>
#include <vector>

namespace topbin {

class ShootAI : public Shoot {
public:
    static inline std::shared_ptr<ShootAI> shareAI;

    std::vector<PrefabRef> playerToShoot; ///< kicker templates by kicker index
    Ref<Transform> playerPosition1;       ///< stand points of the kicker
    Ref<Transform> playerPosition2;

    void awake() override;

    static void describe(Fields& f);
};

} // namespace topbin
