// The orbit camera driven through scripted pointer and key input, on a small scene (a marker, a
// parking spot, one button) and on the real main menu's backdrop camera.

#include "GameSceneFixture.h"

#include "engine/core/Transform.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/OrbitCamera.h"

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace topbin::test {
namespace {

class OrbitCameraTest : public GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        fresh();
    }
    /// The fixture scene loaded anew, one frame in.
    void fresh() {
        engine_.reset();
        engine_ = std::make_unique<Engine>();
        engine_->prefs().install(store_.get());
        std::ifstream file(TOPBIN_FIXTURE_DIR "/scenes/Orbit.json");
        std::stringstream text;
        text << file.rdbuf();
        LoadResult r = loadSceneText(engine_->assets(), text.str(), "Orbit.json");
        ASSERT_TRUE(r.ok()) << r.error();
        engine_->adopt(r->roots);
        frames(1);
        cam_ = engine_->findComponent<OrbitCamera>();
        ASSERT_TRUE(cam_);
    }
    /// Runs the timeline; its times are seconds from now.
    void play(std::vector<std::string> steps) {
        const double t0 = engine_->time().realTimeAsDouble() + 0.001;
        std::string json = "[";
        for (size_t i = 0; i < steps.size(); ++i) {
            // "@<seconds>" at the head of a step is its time from now.
            const size_t end = steps[i].find(' ');
            const double at = std::stod(steps[i].substr(1, end - 1));
            json += std::string(i ? "," : "") + R"({"t": )" + toText(t0 + at) + "," +
                    steps[i].substr(end + 1) + "}";
        }
        script((json + "]").c_str());
    }
    /// A frame's own yaw step: what the view turns in that frame.
    float stepYaw() {
        const float before = cam_->yaw();
        frames(1);
        return cam_->yaw() - before;
    }
    Transform& camera() { return cam_->transform(); }
    OrbitCamera* cam_ = nullptr;
};

std::string at(double s) { return "@" + toText(s); }

TEST_F(OrbitCameraTest, TenUnitsOfMotionTurnHalfADegreeAFrameThatHalvesInAThirdOfASecond) {
    // One frame's 100 px of mouse motion is 10 units of "Mouse X".
    play({at(0) + R"( "pointer": "down", "x": 100, "y": 600)",
          at(kFrame) + R"( "pointer": "move", "x": 200, "y": 600)",
          at(2 * kFrame) + R"( "pointer": "up", "x": 200, "y": 600)"});
    frames(1); // the press: no motion yet
    EXPECT_FLOAT_EQ(cam_->yaw(), 0);
    EXPECT_NEAR(stepYaw(), 0.5f, 1e-5f);
    const float first = stepYaw(); // the release frame adds nothing; the damping has run once
    EXPECT_NEAR(first, 0.5f * (1 - 2 * float(kFrame)), 1e-5f);
    int n = 1;
    do
        ++n;
    while (stepYaw() > 0.25f);
    // (1 - 2/60)^n = 1/2 at n = 20.4: the 21st frame after the drag is the first at half or less.
    EXPECT_EQ(n, 21);
    EXPECT_NEAR(n * kFrame, 0.35, 0.02);
    EXPECT_FALSE(cam_->isstart);
    // The camera looks at the target from the set distance.
    const Vec3 toTarget = Vec3(0, 1, 0) - camera().position();
    EXPECT_NEAR(magnitude(toTarget), 1.5f, 1e-4f);
    EXPECT_GT(glm::dot(camera().forward(), normalizedOrZero(toTarget)), 0.9999f);
}

TEST_F(OrbitCameraTest, PitchStaysWithinItsLimitsWhateverTheDrag) {
    struct Case {
        const char* name;
        int dy;      ///< pixels a frame, up positive
        float limit; ///< where the pitch ends
    };
    for (const Case& c : {Case{"up lifts the view to its floor", 100, -20},
                          Case{"down tips it over the target to its ceiling", -100, 80}}) {
        SCOPED_TRACE(c.name);
        // Three strokes of 800 px each, 100 px a frame, a quarter second apart.
        std::vector<std::string> steps;
        for (int stroke = 0; stroke < 3; ++stroke) {
            const double t = stroke * 0.25;
            const int y0 = c.dy > 0 ? 100 : 900;
            steps.push_back(at(t) + R"( "pointer": "down", "x": 40, "y": )" + std::to_string(y0));
            for (int i = 1; i <= 8; ++i)
                steps.push_back(at(t + i * kFrame) + R"( "pointer": "move", "x": 40, "y": )" +
                                std::to_string(y0 + i * c.dy));
            steps.push_back(at(t + 9 * kFrame) + R"( "pointer": "up", "x": 40, "y": )" +
                            std::to_string(y0 + 8 * c.dy));
        }
        play(steps);
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < 120; ++i) {
            frames(1);
            lo = std::min(lo, cam_->pitch());
            hi = std::max(hi, cam_->pitch());
        }
        EXPECT_GE(lo, -20.f);
        EXPECT_LE(hi, 80.f);
        EXPECT_FLOAT_EQ(cam_->pitch(), c.limit);
    }
    struct Clamp {
        float angle, expected;
    };
    for (const Clamp& c : {Clamp{-370, -10}, Clamp{400, 40}, Clamp{-30, -20}, Clamp{100, 80}, Clamp{725, 80}})
        EXPECT_FLOAT_EQ(OrbitCamera::ClampAngle(c.angle, -20, 80), c.expected) << c.angle;
}

TEST_F(OrbitCameraTest, RTogglesTheAutomaticTurnAndLeftShiftSpeedsItUpWhileHeld) {
    struct Case {
        const char* name;
        std::vector<std::string> keys; ///< steps, a second apart
        bool on, fast;
        float speed; ///< degrees of yaw velocity added a second
    };
    const std::vector<Case> cases{
        {"r once: on", {R"("key": "R")"}, true, false, 1},
        {"r twice: off again", {R"("key": "R")", R"("key": "R")"}, false, false, 0},
        {"shift held: on and fast", {R"("key": "LeftShift", "held": true)"}, true, true, 5},
        {"shift released: off",
         {R"("key": "LeftShift", "held": true)", R"("key": "LeftShift", "held": false)"},
         false,
         false,
         0},
        {"shift released after r: on at the first speed",
         {R"("key": "R")", R"("key": "LeftShift", "held": true)", R"("key": "LeftShift", "held": false)"},
         true,
         false,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        std::vector<std::string> steps;
        for (size_t i = 0; i < c.keys.size(); ++i)
            steps.push_back(at(double(i)) + " " + c.keys[i]);
        play(steps);
        frames(int(c.keys.size()) * 60 + 30);
        EXPECT_EQ(cam_->autoRotateOn, c.on);
        EXPECT_EQ(cam_->fast(), c.fast);
        // Steady state: the velocity added each frame equals the damping taken away.
        const float before = cam_->yawVelocity();
        const Vec3 from = camera().position();
        frames(600);
        EXPECT_EQ(magnitude(camera().position() - from) > 0.1f, c.on) << "the view turns while it is on";
        const float steady = c.speed * float(kFrame) * (1 - 2 * float(kFrame)) / (2 * float(kFrame));
        EXPECT_NEAR(cam_->yawVelocity(), steady, 1e-3f) << "was " << before;
        // An automatic turn ends the parking, so it shows.
        EXPECT_FALSE(cam_->isstart);
    }
}

TEST_F(OrbitCameraTest, ADragThatStartsOnAButtonLeavesTheViewParked) {
    const Vec3 parked = camera().position();
    const Quat look = camera().rotation();
    play({at(0) + R"( "pointer": "down", "x": 270, "y": 100)",
          at(kFrame) + R"( "pointer": "move", "x": 400, "y": 300)",
          at(2 * kFrame) + R"( "pointer": "move", "x": 500, "y": 700)",
          at(3 * kFrame) + R"( "pointer": "up", "x": 500, "y": 700)"});
    frames(30);
    EXPECT_TRUE(cam_->isstart);
    EXPECT_FLOAT_EQ(cam_->yaw(), 0);
    EXPECT_FLOAT_EQ(cam_->pitch(), 10);
    EXPECT_EQ(camera().position(), parked);
    EXPECT_GT(std::abs(glm::dot(camera().rotation(), look)), 0.99999f);

    // The same drag beside the button turns the view.
    play({at(0) + R"( "pointer": "down", "x": 30, "y": 600)",
          at(kFrame) + R"( "pointer": "move", "x": 160, "y": 800)",
          at(2 * kFrame) + R"( "pointer": "up", "x": 160, "y": 800)"});
    frames(30);
    EXPECT_FALSE(cam_->isstart);
    EXPECT_GT(cam_->yaw(), 0.5f);
}

TEST_F(OrbitCameraTest, TheViewFollowsTheTargetsYaw) {
    play({at(0) + R"( "pointer": "down", "x": 100, "y": 600)",
          at(kFrame) + R"( "pointer": "up", "x": 100, "y": 600)"});
    frames(3);
    ASSERT_FALSE(cam_->isstart); // a press that never moves still ends the parking
    const Vec3 before = camera().position();
    EXPECT_NEAR(before.x, 0, 1e-4f);
    engine_->find("Target")->transform().setEulerAngles(Vec3(0, 90, 0));
    frames(1);
    // Turned a quarter with the target: from behind it on -z to its -x side.
    EXPECT_NEAR(camera().position().x, -1.5f * std::cos(10 * kDeg2Rad), 1e-3f);
    EXPECT_NEAR(camera().position().z, 0, 1e-3f);
}

} // namespace
} // namespace topbin::test

namespace topbin::test {
namespace {

class MenuOrbitTest : public GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        store_->setInt(keys::kStartGame, 1);
        load("", "MainMenu");
        frames(1);
        cam_ = engine_->findComponent<OrbitCamera>();
        ASSERT_TRUE(cam_);
    }
    OrbitCamera* cam_ = nullptr;
};

TEST_F(MenuOrbitTest, ADragSwingsTheBackdropAndTheCameraEasesBackOntoTheRig) {
    Transform& c = cam_->transform();
    const Transform& boom = engine_->find("Backdrop/Orbit/Boom")->transform();
    const Transform& orbit = engine_->find("Backdrop/Orbit")->transform();
    ASSERT_EQ(&boom, c.parent());
    const Quat rigLocal = c.localRotation();
    const Vec3 rigLocalPos = c.localPosition();

    // Across the sky, over no button: 320 px to the right in eight frames, and a little up.
    const double t0 = engine_->time().realTimeAsDouble() + 0.01;
    std::string json = R"([{"t": )" + toText(t0) + R"(, "pointer": "down", "x": 100, "y": 700})";
    for (int i = 1; i <= 8; ++i)
        json += R"(,{"t": )" + toText(t0 + i * kFrame) + R"(, "pointer": "move", "x": )" +
                std::to_string(100 + 40 * i) + R"(, "y": )" + std::to_string(700 + 30 * i) + "}";
    json += R"(,{"t": )" + toText(t0 + 9 * kFrame) + R"(, "pointer": "up", "x": 420, "y": 940}])";
    script(json.c_str());
    frames(150); // the drag, its glide and the ease into the orbit
    EXPECT_FALSE(cam_->isstart);
    EXPECT_GT(cam_->yaw(), 15.f);
    EXPECT_FLOAT_EQ(cam_->pitch(), 5.f) << "the menu's floor keeps the camera above the pitch";
    const Vec3 toCentre = orbit.position() - c.position();
    EXPECT_NEAR(magnitude(toCentre), cam_->distance, 1e-3f);
    EXPECT_GT(glm::dot(c.forward(), normalizedOrZero(toCentre)), 0.9999f);
    EXPECT_GT(c.position().y, 2.f);
    EXPECT_GT(c.up().y, 0.9f);

    // Left alone: 4 s, then 1.2 s of easing, and the rig's animation carries the camera again.
    frames(int((cam_->parkAfter + cam_->blendTime) / kFrame) + 2);
    EXPECT_TRUE(cam_->isstart);
    EXPECT_GT(std::abs(glm::dot(c.localRotation(), rigLocal)), 0.99999f);
    EXPECT_NEAR(magnitude(c.localPosition() - rigLocalPos), 0, 1e-3f);
    const Vec3 before = c.position();
    frames(60);
    EXPECT_GT(magnitude(c.position() - before), 0.5f) << "the backdrop turns on by itself";
}

TEST_F(MenuOrbitTest, ADragThatStartsOnPlayDoesNotTurnTheView) {
    Transform& c = cam_->transform();
    const Quat rigLocal = c.localRotation();
    std::string why;
    const std::optional<Vec2> play = engine_->ui().locate("Menu/Main/Play", why);
    ASSERT_TRUE(play) << why;
    const int x = int(play->x), y = int(play->y);
    const double t0 = engine_->time().realTimeAsDouble() + 0.01;
    std::string json = R"([{"t": )" + toText(t0) + R"(, "pointer": "down", "x": )" + std::to_string(x) +
                       R"(, "y": )" + std::to_string(y) + "}";
    for (int i = 1; i <= 8; ++i)
        json += R"(,{"t": )" + toText(t0 + i * kFrame) + R"(, "pointer": "move", "x": )" +
                std::to_string(x + 25 * i) + R"(, "y": )" + std::to_string(y + 60 * i) + "}";
    json += R"(,{"t": )" + toText(t0 + 9 * kFrame) + R"(, "pointer": "up", "x": )" + std::to_string(x + 200) +
            R"(, "y": )" + std::to_string(y + 480) + "}]";
    script(json.c_str());
    frames(60);
    EXPECT_TRUE(cam_->isstart);
    EXPECT_FLOAT_EQ(cam_->yaw(), 0);
    EXPECT_FLOAT_EQ(cam_->yawVelocity(), 0);
    EXPECT_GT(std::abs(glm::dot(c.localRotation(), rigLocal)), 0.99999f);
}

} // namespace
} // namespace topbin::test
