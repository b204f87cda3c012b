#pragma once
// The practice driver: the player shoots turn after turn; buttons for a new or the same spot.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <memory>

namespace topbin {

class DemoShoot : public Component {
public:
    static inline std::shared_ptr<DemoShoot> share;

    int initialGKLevel = 2; ///< the keeper level to start with

    bool IsWallKick() const { return _isWallKick; }
    void IsWallKick(bool value);

    void awake() override;
    void start() override;
    /// Prepares the next turn: ball (new or same spot), slow motion, keeper, judge, wall, camera.
    void Reset(bool shouldRandomNewPos);
    void OnClick_NewTurnRandomPosition() { Reset(true); }
    void OnClick_NewTurnSamePosition() { Reset(false); }

    static void describe(Fields& f);

private:
    Routine applyInitialLevel();
    void placeWall(); ///< for the ball where it stands now
    bool _isWallKick = false;
};

} // namespace topbin
