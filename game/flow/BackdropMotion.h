#pragma once
// Holds the menu backdrop's slow circle still for a player who asked for reduced motion: the
// animator's speed parameter on the circling state goes to 0, while the swings to the shop and
// to the kick-off view (the player's own doing) still run. Follows the setting while it shows.

#include "engine/core/Component.h"

#include <string>

namespace topbin {

class Animator;

class BackdropMotion : public Component {
public:
    std::string parameter = "orbitSpeed"; ///< the circling state's speed parameter

    void start() override;
    void update() override;
    static void describe(Fields& f);

private:
    void follow();
    Animator* animator_ = nullptr;
    unsigned seen_ = 0; ///< the settings' generation last read
};

} // namespace topbin
