#pragma once
// Maps the shot's moments to sound cues: the kick, the keeper's touch, the goal or the miss.

#include "engine/core/Component.h"
#include "game/common/Area.h"

namespace topbin {

class SimpleSoundLogic : public Component {
public:
    void start() override;
    void onDestroy() override;

    void OnShoot();
    void OnBallHitGK();
    void OnGoal(bool isGoal, Area area);

    static void describe(Fields&) {}
};

} // namespace topbin
