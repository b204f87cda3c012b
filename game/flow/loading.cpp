/*
 * Starts a timer that loads the next scene, and on each update sets the connection panel and the
 * time scale from the connection state.
 */
#include "game/flow/loading.h"

#include "engine/Engine.h"
#include "engine/scene/SceneManager.h"
#include "game/ads/AdsController.h"

namespace topbin {

void loading::start() { invoke("NextScene", timer); }

void loading::update() {
    // Without a controller there is nothing to wait for.
    const bool online = !alive(AdsController::_instance) || AdsController::_instance->ConnectionAvailable;
    if (ConnectionPanel) ConnectionPanel->setActive(!online);
    // Written in both directions, so the scale goes back to 1 once the connection returns.
    time().setTimeScale(online ? 1.0f : 0.0f);
}

void loading::NextScene() { engine().scenes().loadScene(1); }

void loading::describe(Fields& f) {
    f.field("timer", &loading::timer);
    f.field("ConnectionPanel", &loading::ConnectionPanel);
    f.field("LoadingPanel", &loading::LoadingPanel);
    f.method("NextScene", &loading::NextScene);
}

} // namespace topbin
