/*
 * Passes a scene name from a bound method to the scene manager and keeps no state.
 */
#include "game/flow/LoadScene.h"

#include "engine/Engine.h"
#include "engine/scene/SceneManager.h"

namespace topbin {

void LoadScene::LoadSceneName(std::string sceneName) { engine().scenes().loadScene(sceneName); }

void LoadScene::describe(Fields& f) { f.method("LoadSceneName", &LoadScene::LoadSceneName); }

} // namespace topbin
