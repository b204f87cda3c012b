// The stadiums' ambience: a stadium that shows takes over the sun, the sky colour, the ambient
// light and haze and the grass tint, and hands them back when it is hidden, as the shop's stand
// shows one stadium after another over the menu's own scene.

#include "GameSceneFixture.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/SceneLoader.h"
#include "game/GameComponents.h"
#include "game/flow/StadiumAmbience.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace topbin {
namespace {

// The menu's own scene (a sun, a camera, a pitch) with two stadiums on the stand, both hidden.
const char* kStandScene = R"({
  "materials": {"Pitch": {"shader": "Diffuse", "color": [1, 1, 1, 1]}},
  "objects": [
    {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "intensity": 1}]},
    {"name": "Camera", "tag": "MainCamera",
     "components": [{"type": "Camera", "backgroundColor": [0.6, 0.8, 0.9, 1]}]},
    {"name": "Pitch", "components": [{"type": "MeshRenderer", "mesh": "plane", "materials": ["Pitch"]}]},
    {"name": "Night", "active": false, "components": [{"type": "StadiumAmbience", "stadiumName": "NIGHT",
      "sunRotation": [70, 10, 0], "sunColor": [0.8, 0.85, 1, 1], "sunIntensity": 1.3,
      "skyAmbient": [0.05, 0.06, 0.12], "groundAmbient": [0.1, 0.1, 0.1], "fogColor": [0.02, 0.03, 0.08],
      "fogRange": [60, 300], "backgroundColor": [0.01, 0.02, 0.05, 1], "pitchColor": [0.9, 1, 0.9, 1]}]},
    {"name": "Rain", "active": false, "components": [{"type": "StadiumAmbience", "stadiumName": "RAIN",
      "sunRotation": [60, 150, 0], "sunColor": [0.7, 0.72, 0.75, 1], "sunIntensity": 0.6,
      "skyAmbient": [0.5, 0.52, 0.55], "fogColor": [0.55, 0.58, 0.6], "fogRange": [30, 200],
      "backgroundColor": [0.5, 0.52, 0.55, 1], "pitchColor": [0.6, 0.7, 0.6, 1]}]}
  ]
})";

class StadiumAmbienceTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerGameComponents();
        Log::setEcho(false);
        engine = std::make_unique<Engine>();
        LoadResult r = loadSceneText(engine->assets(), kStandScene, "stand.json");
        ASSERT_TRUE(r.ok()) << r.error();
        engine->adopt(r->roots);
        engine->frame(1.0 / 60.0);
        scene = seen();
    }
    void TearDown() override {
        engine.reset();
        Log::setEcho(true);
    }
    /// What the picture is made of now.
    StadiumAmbience::Look seen() {
        StadiumAmbience::Look l;
        Light& sun = *engine->find("Sun")->getComponent<Light>();
        l.sun = sun.transform().rotation();
        l.sunColor = sun.color;
        l.sunIntensity = sun.intensity;
        l.background = engine->render().mainCamera()->backgroundColor;
        l.air = engine->render().atmosphere;
        l.pitch = MaterialLibrary::get(engine->assets(), "Pitch")->color;
        return l;
    }
    StadiumAmbience::Look of(const char* stadium) {
        return engine->find(stadium)->getComponent<StadiumAmbience>()->look();
    }
    void show(const char* stadium, bool on) {
        engine->find(stadium)->setActive(on);
        engine->frame(1.0 / 60.0);
    }

    std::unique_ptr<Engine> engine;
    StadiumAmbience::Look scene;
};

void expectLook(const StadiumAmbience::Look& seen, const StadiumAmbience::Look& want) {
    EXPECT_NEAR(std::abs(glm::dot(seen.sun, want.sun)), 1.0f, 1e-5f);
    EXPECT_EQ(seen.sunColor, want.sunColor);
    EXPECT_EQ(seen.background, want.background);
    EXPECT_EQ(seen.pitch, want.pitch);
    EXPECT_FLOAT_EQ(seen.sunIntensity, want.sunIntensity);
    EXPECT_EQ(seen.air, want.air);
}

TEST_F(StadiumAmbienceTest, AStadiumShownTakesOverTheSceneAndHiddenGivesItBack) {
    const StadiumAmbience::Look night = of("Night"), rain = of("Rain");
    ASSERT_NE(night.air, scene.air);
    {
        SCOPED_TRACE("night shown");
        show("Night", true);
        expectLook(seen(), night);
    }
    {
        SCOPED_TRACE("browsed on to the rain: night hidden, then rain shown");
        show("Night", false);
        show("Rain", true);
        expectLook(seen(), rain);
    }
    {
        SCOPED_TRACE("the stand hidden: the menu's own daylight");
        show("Rain", false);
        expectLook(seen(), scene);
    }
}

TEST_F(StadiumAmbienceTest, HidingAStadiumThatWasOutshownLeavesTheOneStillShowing) {
    // Two stadiums on at once, as a scene's list stands before the match picks one: the one
    // hidden first must not bring back the look from under the other.
    show("Night", true);
    show("Rain", true);
    show("Night", false);
    expectLook(seen(), of("Rain"));
}

// ---- the match scene: the stored "stadium" picks the one stadium that shows ----

class StadiumInMatchTest : public test::GameScene {
protected:
    std::vector<std::string> shown() {
        std::vector<std::string> on;
        for (int n = 0; n < 4; ++n) {
            SceneObject* s = engine_->find("Stadium" + std::to_string(n));
            EXPECT_TRUE(s) << n;
            if (s && s->activeInHierarchy()) on.push_back(s->name());
        }
        return on;
    }
};

TEST_F(StadiumInMatchTest, TheStoredStadiumAloneShowsUnderItsOwnSky) {
    struct Case {
        int stored;
        const char* shows;
        bool warned;
    };
    const Case cases[] = {
        {0, "Stadium0", false}, {1, "Stadium1", false}, {2, "Stadium2", false},
        {3, "Stadium3", false}, {4, "Stadium0", true},  {-1, "Stadium0", true},
    };
    std::vector<Atmosphere> skies;
    for (const Case& c : cases) {
        SCOPED_TRACE("stadium " + std::to_string(c.stored));
        store_->setInt(keys::kStadium, c.stored);
        Log::beginCapture();
        load("practice");
        frames(2);
        EXPECT_EQ(shown(), std::vector<std::string>{c.shows});
        const std::string warning =
            "stadium " + std::to_string(c.stored) + " has no model in this scene; showing stadium 0";
        EXPECT_EQ(logged(warning), c.warned);
        // Its ambience is what the picture is made of: sun, sky colour, ambient light, haze, grass.
        const StadiumAmbience::Look want = engine_->find(c.shows)->getComponent<StadiumAmbience>()->look();
        Light& sun = *engine_->find("Sun")->getComponent<Light>();
        EXPECT_NEAR(std::abs(glm::dot(sun.transform().rotation(), want.sun)), 1.0f, 1e-5f);
        EXPECT_EQ(sun.color, want.sunColor);
        EXPECT_FLOAT_EQ(sun.intensity, want.sunIntensity);
        EXPECT_EQ(engine_->render().mainCamera()->backgroundColor, want.background);
        EXPECT_EQ(engine_->render().atmosphere, want.air);
        EXPECT_EQ(MaterialLibrary::get(engine_->assets(), "Pitch")->color, want.pitch);
        if (c.stored >= 0 && c.stored < 4) skies.push_back(want.air);
    }
    // Drawn only: the ball meets the same world in every stadium.
    for (int n = 0; n < 4; ++n) {
        SceneObject& stadium = *engine_->find("Stadium" + std::to_string(n));
        EXPECT_EQ(stadium.getComponentInChildren<Collider>(true), nullptr) << n;
        EXPECT_EQ(stadium.getComponentInChildren<RigidBody>(true), nullptr) << n;
    }
    // Four stadiums that differ at a glance: no two share their sky's light.
    for (size_t a = 0; a < skies.size(); ++a)
        for (size_t b = a + 1; b < skies.size(); ++b)
            EXPECT_NE(skies[a], skies[b]) << a << " " << b;
}
TEST_F(StadiumInMatchTest, HarbourRainFallsOnGameTimeAlongItsStreaks) {
    store_->setInt(keys::kStadium, 2);
    load("practice");
    frames(2);
    const Material& rain = *MaterialLibrary::get(engine_->assets(), "HarbourRain");
    auto offset = [&] {
        Color st = rain.getColor("_MainTex_ST");
        EXPECT_FLOAT_EQ(st.r, 5.5f);
        EXPECT_FLOAT_EQ(st.g, 0.9f);
        return Vec2(st.b, st.a);
    };
    const Vec2 before = offset();
    frames(6);
    const Vec2 moved = offset() - before;
    EXPECT_NEAR(moved.y, 0.1f, 1e-4f); // a repeat a second, down the quads
    EXPECT_NEAR(moved.x, -0.03f, 1e-4f);
    engine_->time().setTimeScale(0);
    const Vec2 paused = offset();
    frames(6);
    EXPECT_EQ(offset(), paused);
}

} // namespace
} // namespace topbin
