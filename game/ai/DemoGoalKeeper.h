#pragma once
// The keeper practice driver: the player keeps goal and the automatic shooter kicks a fixed
// time after every prepared turn.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace topbin {

class DemoGoalKeeper : public Component {
public:
    float shootAfter = 1.5f;   ///< seconds from a prepared turn to the kick
    bool forceGKAtInit = true; ///< the player keeps goal from the start

    bool AutoShoot() const { return _autoShoot; }
    void AutoShoot(bool value) { _autoShoot = value; }

    void awake() override;
    void start() override;
    void onDestroy() override;
    void OnNewTurn();

    static void describe(Fields& f);

private:
    Routine afterFirstFrame();
    bool _autoShoot = false;
};

} // namespace topbin
