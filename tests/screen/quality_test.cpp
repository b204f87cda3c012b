// The quality levels on a real GL context: what each one changes in the picture of the match.

#include "GlScene.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Quality.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/SceneLoader.h"
#include "game/GameComponents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace topbin {
namespace {

// A grey ground with a ball hovering 1 m over it, the sun at 45 degrees shining towards +z (so the
// ball's own shadow lies 1 m on), seen from the +x side at 45 degrees: the ground under the ball,
// the sun's shadow and open ground are all in view.
const char* kShadowScene = R"({
  "materials": {"Ground": {"shader": "Diffuse", "color": [0.45, 0.45, 0.45, 1]},
                "Ball": {"shader": "Diffuse", "color": [0.9, 0.2, 0.1, 1]}},
  "objects": [
    {"name": "Camera", "tag": "MainCamera", "position": [7, 7, 0.5], "rotation": [45, -90, 0],
     "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 2,
                     "backgroundColor": [0, 0, 0, 1]}]},
    {"name": "Sun", "rotation": [45, 0, 0], "components": [{"type": "Light", "intensity": 1}]},
    {"name": "Ground", "components": [{"type": "MeshRenderer", "mesh": "plane", "size": [20, 0, 20],
                                       "materials": ["Ground"]}]},
    {"name": "Ball", "position": [0, 1, 0], "components": [
      {"type": "MeshRenderer", "mesh": "sphere", "radius": 0.3, "materials": ["Ball"]},
      {"type": "RigidBody", "useGravity": false}]}
  ]
})";

class QualityScreen : public test::GlScene {
protected:
    void SetUp() override {
        Random::seed(1);
        open(kShadowScene, "shadow.json", 400);
    }
    /// Brightness (r + g + b) at a world point.
    int at(Vec3 world) const {
        Vec3 s = engine->render().mainCamera()->worldToScreenPoint(world);
        int w = window->drawableWidth(), h = window->drawableHeight();
        int x = int(s.x), y = h - 1 - int(s.y);
        EXPECT_TRUE(x >= 0 && x < w && y >= 0 && y < h);
        if (x < 0 || x >= w || y < 0 || y >= h) return 0;
        const uint8_t* p = &pixels[(size_t(y) * size_t(w) + size_t(x)) * 4];
        return p[0] + p[1] + p[2];
    }
    /// The largest step in green between neighbouring pixels of a row across the ball's upper
    /// half, where its outline runs slanted: the red ball's edge on the grey ground is one hard
    /// step, spread over several pixels when the picture is scaled up or multisampled.
    int hardestEdge() const {
        int w = window->drawableWidth();
        int row = window->drawableHeight() - 1 -
                  int(engine->render().mainCamera()->worldToScreenPoint(Vec3(0, 1.2f, 0)).y);
        const uint8_t* r = &pixels[size_t(row) * size_t(w) * 4];
        int most = 0;
        for (int x = 1; x < w; ++x)
            most = std::max(most, std::abs(int(r[x * 4 + 1]) - int(r[(x - 1) * 4 + 1])));
        return most;
    }
};

TEST_F(QualityScreen, EachLevelChangesWhatThePlayerSees) {
    if (IsSkipped()) return;
    const Vec3 underBall(0, 0, 0);
    const Vec3 sunShadow(0, 0, 1);
    const Vec3 openGround(0.5f, 0, -1.5f);
    struct Seen {
        int underBall, sunShadow, ground, edge;
    };
    Seen seen[kQualityLevels];
    for (int level = 0; level < kQualityLevels; ++level) {
        SCOPED_TRACE(qualitySettings(level).name);
        engine->screen().setQualityLevel(level);
        frame();
        seen[level] = {at(underBall), at(sunShadow), at(openGround), hardestEdge()};
        EXPECT_EQ(renderer->resolutionScale(), qualitySettings(level).resolutionScale);
        EXPECT_EQ(renderer->shadowMode(), qualitySettings(level).shadows);
    }
    // Low: no shadow at all, and the picture drawn small and scaled up, so edges go soft.
    EXPECT_GT(seen[0].underBall, seen[0].ground * 95 / 100);
    EXPECT_GT(seen[0].sunShadow, seen[0].ground * 95 / 100);
    EXPECT_LT(seen[0].edge, seen[1].edge * 8 / 10);
    // Medium: the round shadow under the ball, nothing out along the sun's ray.
    EXPECT_LT(seen[1].underBall, seen[1].ground * 85 / 100);
    EXPECT_GT(seen[1].sunShadow, seen[1].ground * 95 / 100);
    // High: the ball's own shadow where the sun throws it, none straight under it; smooth edges.
    EXPECT_LT(seen[2].sunShadow, seen[2].ground * 85 / 100);
    EXPECT_GT(seen[2].underBall, seen[2].ground * 95 / 100);
    EXPECT_LT(seen[2].edge, seen[1].edge * 8 / 10);
    EXPECT_GT(renderer->samples(), 1);
}

} // namespace
} // namespace topbin
