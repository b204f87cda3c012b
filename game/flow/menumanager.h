#pragma once
// The main menu. The gameplay scene reads which kicker the player picked for this run.

#include "engine/core/Component.h"

#include <memory>

namespace topbin {

class menumanager : public Component {
public:
    /// The menu's singleton; it stays readable after the menu scene is gone.
    static inline std::shared_ptr<menumanager> instance;
    /// A match has been started in this run of the application.
    static inline bool GameStarted = false;
    /// A goalkeeper was picked for this run only (an advert reward), overriding the saved "character".
    static inline bool characterSelectedOnceGP = false;
    /// A kicker was picked for this run only (an advert reward), overriding the saved "player".
    static inline bool playerSelectedOnceGP = false;

    int characterSelectOnce = 0; ///< goalkeeper index picked for this run
    int playerSelectOnce = 0;    ///< kicker index picked for this run

    void awake() override;
    static void describe(Fields& f);
};

} // namespace topbin
