#pragma once
// The shooter showcase driver: the automatic shooter kicks at the automatic keeper a fixed time
// after every prepared turn; a turn prepared before the kick puts the kick off.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace topbin {

class DemoShootAI : public Component {
public:
    bool forceShootByAI = true; ///< the shooter kicks by itself from the start
    float shootAfter = 1.5f;    ///< seconds from a prepared turn to the kick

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
