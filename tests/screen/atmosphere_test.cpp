// The render world's atmosphere on a real GL context: its ambient light and haze are what the
// picture shows, and every scene load puts the default sky back.

#include "GlScene.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "game/GameComponents.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace topbin {
namespace {

// A white ground seen from straight above, 4 m up, with the sun switched off: the ground shows
// the ambient light from the sky alone, and the haze from 4 m on.
const char* kGroundScene = R"({
  "materials": {"Ground": {"shader": "Diffuse", "color": [1, 1, 1, 1]}},
  "objects": [
    {"name": "Camera", "tag": "MainCamera", "position": [0, 4, 0], "rotation": [90, 0, 0],
     "components": [{"type": "Camera", "backgroundColor": [0, 0, 0, 1]}]},
    {"name": "Sun", "rotation": [90, 0, 0], "components": [{"type": "Light", "intensity": 0}]},
    {"name": "Ground", "components": [{"type": "MeshRenderer", "mesh": "plane", "size": [40, 0, 40],
                                       "materials": ["Ground"]}]}
  ]
})";

class AtmosphereScreen : public test::GlScene {
protected:
    void SetUp() override { open(kGroundScene, "ground.json", 64); }
};

void expectNear(Vec3 seen, Vec3 want) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(seen[i], want[i] * 255, 3) << "channel " << i;
}

TEST_F(AtmosphereScreen, AmbientAndHazeAreTheWorldsOwn) {
    if (IsSkipped()) return;
    Atmosphere& air = engine->render().atmosphere;
    SCOPED_TRACE("the default clear day");
    expectNear(centre(), Atmosphere{}.skyAmbient);
    {
        SCOPED_TRACE("a night sky's dim blue");
        air.skyAmbient = {0.1f, 0.15f, 0.4f};
        expectNear(centre(), air.skyAmbient);
    }
    {
        SCOPED_TRACE("haze that starts before the ground");
        air.fogColor = {0.9f, 0.1f, 0.5f};
        air.fogRange = {0.5f, 1.0f};
        expectNear(centre(), air.fogColor);
    }
}

TEST(Atmosphere, EachSceneStartsUnderTheDefaultSky) {
    registerGameComponents();
    Log::setEcho(false);
    Engine engine;
    engine.scenes().setBuildList({"Loading"});
    engine.render().atmosphere.fogColor = {0, 0, 0};
    engine.render().atmosphere.skyAmbient = {0, 0, 0};
    ASSERT_TRUE(engine.scenes().loadNow("Loading").ok());
    EXPECT_EQ(engine.render().atmosphere, Atmosphere{});
    Log::setEcho(true);
}

} // namespace
} // namespace topbin
