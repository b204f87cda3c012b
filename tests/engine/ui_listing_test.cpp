// --list-ui's lines: every UI element with its kind, whether it shows and what a press runs.

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UiListing.h"
#include "game/GameComponents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace topbin::test {
namespace {

// Loads a small menu from scene text, adopts its roots into an engine, runs one frame and compares
// the whole listing, order included. Each line holds an element's path, kind, visibility and press
// calls, parents before their children.
TEST(UiListing, EachElementWithItsKindItsShowingAndItsBinding) {
    registerGameComponents();
    Engine engine;
    LoadResult r = loadSceneText(engine.assets(), R"({"objects": [
      {"name": "Menu", "components": [{"type": "Canvas"}], "children": [
        {"name": "Play", "components": [{"type": "UiRect"},
          {"type": "Button", "onClick": {"call": "LoadScene.LoadSceneName", "arg": "GamePlay"}}]},
        {"name": "Both", "components": [{"type": "UiRect"},
          {"type": "Button", "onClick": [{"call": "Tutorial.LetsGo"}, {"call": "LoadScene.LoadSceneName", "arg": "MainMenu"}]}]},
        {"name": "Music", "components": [{"type": "UiRect"}, {"type": "Toggle"}]},
        {"name": "Settings", "active": false, "components": [{"type": "UiRect"}, {"type": "Panel"}], "children": [
          {"name": "Volume", "components": [{"type": "UiRect"}, {"type": "Slider"}]},
          {"name": "Caption", "components": [{"type": "UiRect"}, {"type": "TextLabel", "text": "Volume"}]}]}]},
      {"name": "NotUi", "children": [{"name": "Plain"}]}
    ]})",
                                 "menu.json");
    // Stops the test here on a failed load, because the next step reads the roots out of the
    // result.
    ASSERT_TRUE(r.ok()) << r.error();
    engine.adopt(r->roots);
    engine.frame(1.0 / 60);
    // Volume and Caption are hidden only through their inactive parent. Several calls are joined
    // by a comma, an argument follows its call after a space, and a dash means no binding. The
    // canvas object itself and the objects outside it get no line.
    const std::vector<std::string> expected = {
        "Menu/Play button shown LoadScene.LoadSceneName GamePlay",
        "Menu/Both button shown Tutorial.LetsGo, LoadScene.LoadSceneName MainMenu",
        "Menu/Music toggle shown -",
        "Menu/Settings panel hidden -",
        "Menu/Settings/Volume slider hidden -",
        "Menu/Settings/Caption label hidden -",
    };
    EXPECT_EQ(listUi(engine), expected);
}

} // namespace
} // namespace topbin::test
