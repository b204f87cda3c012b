#pragma once
// Prepares the next turn a fixed time after every shot result, unless a turn is prepared first.

#include "engine/core/Component.h"
#include "game/common/Area.h"

namespace topbin {

class AutoResetAfterShootFinish : public Component {
public:
    float resetAfter = 1.5f; ///< seconds from the result to the next turn

    bool RandomNewPos() const { return randomNewPos_; }
    void RandomNewPos(bool v) { randomNewPos_ = v; }

    void start() override;
    void onDestroy() override;
    void OnShootFinished(bool isGoal, Area area);
    void OnNewTurn();

    static void describe(Fields& f);

private:
    bool randomNewPos_ = true;
};

} // namespace topbin
