// Cameras drawn in order of depth on a real GL context: a later camera draws over an earlier one
// where it has something to draw, and one that clears the screen hides the cameras under it
// (which are not drawn at all).

#include "GlScene.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/SceneLoader.h"
#include "game/GameComponents.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace topbin {
namespace {

// A red floor under the low camera; the high one looks at empty sky over a blue background.
const char* kTwoCameras = R"({
  "materials": {"Red": {"shader": "Unlit/Texture", "color": [1, 0, 0, 1]}},
  "objects": [
    {"name": "Low", "position": [0, 4, 0], "rotation": [90, 0, 0],
     "components": [{"type": "Camera", "depth": 0, "backgroundColor": [0, 1, 0, 1]}]},
    {"name": "High", "position": [0, 4, 0], "rotation": [-90, 0, 0],
     "components": [{"type": "Camera", "depth": 1, "backgroundColor": [0, 0, 1, 1]}]},
    {"name": "Floor", "components": [{"type": "MeshRenderer", "mesh": "plane", "size": [40, 0, 40],
                                      "materials": ["Red"]}]}
  ]
})";

class CameraLayersScreen : public test::GlScene {
protected:
    void SetUp() override { open(kTwoCameras, "cameras.json", 64); }
    Camera& high() { return *engine->find("High")->getComponent<Camera>(); }
};

TEST_F(CameraLayersScreen, ACameraThatClearsTheScreenHidesTheOnesUnderItAndTheyAreNotDrawn) {
    // The high camera has nothing in view: the low one's red floor shows through.
    Vec3 c = centre();
    EXPECT_GT(c.x, 200.f);
    EXPECT_LT(c.z, 50.f);
    EXPECT_EQ(renderer->stats().cameras, 2);

    high().clearScreen = true;
    c = centre();
    EXPECT_LT(c.x, 50.f);
    EXPECT_GT(c.z, 200.f) << "its own background";
    EXPECT_EQ(renderer->stats().cameras, 1);

    // Switched off, it hides nothing.
    engine->find("High")->setActive(false);
    c = centre();
    EXPECT_GT(c.x, 200.f);
}

} // namespace
} // namespace topbin
