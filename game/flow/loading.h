#pragma once
// The loading screen, the first scene: it hands over to the main menu after `timer` seconds of
// game time, and stands still behind the connection panel while the device is offline.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace topbin {

class loading : public Component {
public:
    float timer = 3; ///< seconds of game time before the main menu loads
    Ref<SceneObject> ConnectionPanel;
    Ref<SceneObject> LoadingPanel; ///< the screen's own content (not driven from here)

    void start() override;
    /// The connection gate: the panel and a time scale of 0 while offline.
    void update() override;
    /// Loads scene index 1 (invoked by name after `timer`).
    void NextScene();
    static void describe(Fields& f);
};

} // namespace topbin
