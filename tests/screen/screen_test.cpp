// The window and the renderer on a real GL context (SDL's offscreen driver: EGL and llvmpipe, no
// X server): the GamePlay scene drawn where the camera rig puts it in portrait and landscape,
// shaders and blending by name on a small scene, and SDL's events turned into the game's input.
// Every test skips when the machine has no OpenGL at all.

#include "GlScene.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Window.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/GameComponents.h"
#include "game/common/PrefKeys.h"
#include "game/keeper/GoalKeeper.h"
#include "game/shot/CameraManager.h"
#include "game/shot/Shoot.h"

#include "../support/Take.h"
#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// The GL driver's libraries keep dynamic TLS whose range LeakSanitizer can misread at exit and
// fault on (depending on the binary's layout). Leaving dynamic TLS out of the leak scan can only
// add reports, never hide one. Read by the sanitizer runtime, when there is one.
extern "C" const char* __lsan_default_options() { return "intercept_tls_get_addr=0"; }

namespace topbin {
namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

class ScreenTest : public test::GlScene {
protected:
    void SetUp() override { Random::seed(1); }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    /// The colour at a screen point, pixels from the bottom-left as the game counts them.
    Rgb at(Vec3 screen) const {
        int w = window->drawableWidth(), h = window->drawableHeight();
        int x = int(screen.x), y = h - 1 - int(screen.y);
        EXPECT_TRUE(x >= 0 && x < w && y >= 0 && y < h) << "off screen: " << screen.x << ", " << screen.y;
        if (x < 0 || x >= w || y < 0 || y >= h) return {};
        const uint8_t* p = &pixels[(size_t(y) * size_t(w) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    Vec3 project(const Vec3& world) const { return engine->render().mainCamera()->worldToScreenPoint(world); }
};

bool whitish(Rgb c) {
    return std::min({c.r, c.g, c.b}) > 170 && std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 45;
}
bool grassy(Rgb c) { return c.g > c.r + 30 && c.g > c.b + 30; }
/// One of the classic ball's two colours: its white, or the near-black of its pentagons.
bool classicBall(Rgb c) {
    const int lo = std::min({c.r, c.g, c.b}), hi = std::max({c.r, c.g, c.b});
    return whitish(c) || (hi < 70 && hi - lo < 25);
}

// The camera rig puts the camera behind the ball facing the goal; the picture must agree with the
// camera's own projection: the ball and the far post where it says, grass between them.
TEST_F(ScreenTest, GamePlayDrawsTheBallGoalAndPitchWhereTheCameraRigPutsThem) {
    struct Case {
        int w, h;
        float fieldOfView;
        float ballX, ballZ;
    };
    const Case cases[] = {{540, 960, 40, 2, -24}, {960, 540, 30, -4, -30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        openWindow(c.w, c.h);
        if (IsSkipped()) return;
        engine->prefs().setString(keys::kMode, "practice");
        std::string error;
        ASSERT_TRUE(take(engine->scenes().loadNow("GamePlay"), error)) << error;
        frames(3);
        Shoot::share->reset(c.ballX, c.ballZ);
        CameraManager::share->reset();
        GoalKeeper::share->reset();
        frames(2);
        Camera* cam = engine->render().mainCamera();
        ASSERT_NE(cam, nullptr);
        EXPECT_EQ(cam->fieldOfView, c.fieldOfView);
        EXPECT_EQ(engine->screen().width(), c.w);
        EXPECT_EQ(engine->screen().height(), c.h);

        Vec3 ball = Shoot::share->_ball->transform().position();
        Vec3 ballPx = project(ball);
        EXPECT_TRUE(classicBall(at(ballPx)))
            << "ball at " << ballPx.x << ", " << ballPx.y << ": " << at(ballPx);
        // The post on the far side from the kicker, who stands to the ball's left.
        Vec3 postPx = project(engine->find("Goal/PoleRight")->transform().position());
        EXPECT_TRUE(whitish(at(postPx))) << "post at " << postPx.x << ", " << postPx.y << ": " << at(postPx);
        // Beside the post the net's mesh lets the stand through: not the post's white everywhere.
        Vec3 besidePx = project(engine->find("Goal/PoleRight")->transform().position() + Vec3(0.5f, 0, 0));
        EXPECT_FALSE(whitish(at(besidePx))) << at(besidePx);
        Vec3 grassPx = project(Vec3(ball.x * 0.5f, 0, ball.z * 0.5f));
        EXPECT_TRUE(grassy(at(grassPx)))
            << "pitch at " << grassPx.x << ", " << grassPx.y << ": " << at(grassPx);
        EXPECT_LE(renderer->stats().drawCalls, 150);

        TearDown();
        SetUp();
    }
}

// A small scene in front of a camera at the origin looking down +z: each shader by name, and
// blended things sorted far to near whatever order they were made in.
class ScreenShaders : public ScreenTest {
protected:
    void build() {
        openWindow(200, 200);
        if (IsSkipped()) return;
        SceneObject& cam = engine->createObject("Camera");
        cam.setTag("MainCamera");
        Camera& c = cam.addComponent<Camera>();
        c.fieldOfView = 60;
        c.backgroundColor = {0, 0, 0, 1};
        SceneObject& sun = engine->createObject("Sun");
        // The sun shines along +z, straight onto the faces that look back at the camera.
        sun.addComponent<Light>().intensity = 1;
    }
    MeshRenderer& quad(const std::string& name, Vec3 pos, const std::string& shader, Color color) {
        SceneObject& o = engine->createObject(name);
        o.transform().setPosition(pos);
        auto& r = o.addComponent<MeshRenderer>();
        r.mesh = MeshKind::Quad;
        r.size = {4, 4, 0};
        auto m = std::make_shared<Material>(name, shader);
        m->color = color;
        r.setSharedMaterial(m);
        return r;
    }
    Rgb centre() const { return at({100, 100, 0}); }
};

TEST_F(ScreenShaders, ShadersByNameAndBlendingFarToNear) {
    build();
    if (IsSkipped()) return;
    // Unlit/Tint shows "_TintColor", not the colour: pure green, no light at all.
    MeshRenderer& tint = quad("Tint", {0, 0, 5}, "Unlit/Tint", {1, 0, 0, 1});
    tint.sharedMaterial().setColor("_TintColor", {0, 1, 0, 1});
    frames(1);
    Rgb c = centre();
    EXPECT_NEAR(c.r, 0, 2);
    EXPECT_NEAR(c.g, 255, 2);
    EXPECT_NEAR(c.b, 0, 2);

    // Two half-transparent quads, the near one made first: blue over red over black whatever the order.
    tint.setEnabled(false);
    quad("Near", {0, 0, 4}, "Transparent/Diffuse", {0, 0, 1, 0.5f});
    quad("Far", {0, 0, 6}, "Transparent/Diffuse", {1, 0, 0, 0.5f});
    frames(1);
    c = centre();
    // Blue last: (64, 0, 128); red last (drawn out of order): (128, 0, 64).
    EXPECT_GT(c.b, c.r + 40) << c << ": the far quad was drawn over the near one";
    EXPECT_GT(c.r, 30) << c << ": the near quad hid the far one (wrote depth)";

    // An opaque Diffuse quad behind them shows through both, lit by the sun.
    quad("Wall", {0, 0, 8}, "Diffuse", {1, 1, 1, 1});
    frames(1);
    Rgb lit = centre();
    EXPECT_GT(lit.r + lit.g + lit.b, c.r + c.g + c.b + 60) << lit;
}

TEST_F(ScreenShaders, TrailFollowsTheObjectAndTimeZeroClearsIt) {
    build();
    if (IsSkipped()) return;
    SceneObject& o = engine->createObject("Runner");
    auto& trail = o.addComponent<TrailRenderer>();
    trail.time = 5;
    trail.startWidth = trail.endWidth = 0.5f;
    auto m = std::make_shared<Material>("Trail", "Unlit/Tint");
    m->setColor("_TintColor", {1, 1, 1, 1});
    trail.setSharedMaterial(m);
    // The object sweeps across the middle of the view, 5 m ahead, and leaves it at the right.
    for (int i = 0; i <= 20; ++i) {
        o.transform().setPosition({-3.0f + 0.5f * float(i), 0, 5});
        frames(1);
    }
    Vec3 passed = project({0, 0, 5}); // where the object was half-way
    EXPECT_GT(at(passed).r, 60) << at(passed);
    trail.time = 0;
    frames(1);
    EXPECT_LT(at(passed).r, 10) << at(passed);
}

// SDL's events as the window turns them into the game's input, pause and quit.
class ScreenWindowEvents : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        openWindow(540, 960);
        if (IsSkipped()) return;
        engine->input().setSource(std::make_unique<EventInput>());
    }
    static void push(SDL_Event e) { SDL_PushEvent(&e); }
    static SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which, e.motion.x = x, e.motion.y = y;
        } else {
            e.button.which = which, e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y;
        }
        return e;
    }
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id, e.tfinger.x = x, e.tfinger.y = y;
        return e;
    }
    static SDL_Event key(Uint32 type, SDL_Keycode k) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        return e;
    }
    static SDL_Event windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
};

struct PauseProbe : Component {
    std::vector<bool> calls;
    void onApplicationPause(bool paused) override { calls.push_back(paused); }
    static void describe(Fields&) {}
};

TEST_F(ScreenWindowEvents, MouseIsThePointerFromTheBottomLeftAndTouchMiceAreIgnored) {
    if (IsSkipped()) return;
    push(mouse(SDL_MOUSEBUTTONDOWN, 100, 10));
    frames(1);
    EXPECT_TRUE(engine->input().getMouseButtonDown(0));
    EXPECT_FLOAT_EQ(engine->input().mousePosition().x, 100);
    EXPECT_FLOAT_EQ(engine->input().mousePosition().y, 949); // row 10 from the top of 960
    push(mouse(SDL_MOUSEMOTION, 120, 500));
    frames(1);
    EXPECT_TRUE(engine->input().getMouseButton(0));
    EXPECT_FLOAT_EQ(engine->input().mousePosition().y, 459);
    EXPECT_FLOAT_EQ(engine->input().getAxis("Mouse X"), 2);
    push(mouse(SDL_MOUSEBUTTONUP, 120, 500));
    frames(1);
    EXPECT_TRUE(engine->input().getMouseButtonUp(0));

    // The mouse copy SDL makes of a touch moves nothing: the touch itself is the finger.
    push(mouse(SDL_MOUSEBUTTONDOWN, 300, 300, SDL_TOUCH_MOUSEID));
    push(finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f));
    frames(1);
    ASSERT_EQ(engine->input().touchCount(), 1);
    EXPECT_EQ(engine->input().getTouch(0).phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(engine->input().getTouch(0).position.x, 270);
    EXPECT_FLOAT_EQ(engine->input().getTouch(0).position.y, 720);
    EXPECT_TRUE(engine->input().getMouseButtonDown(0)) << "the first finger is the pointer";
    EXPECT_FLOAT_EQ(engine->input().mousePosition().x, 270);
    push(finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f));
    frames(1);
    EXPECT_EQ(engine->input().getTouch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(engine->input().getTouch(0).deltaPosition.y, -240);
    push(finger(SDL_FINGERUP, 77, 0.5f, 0.5f));
    push(mouse(SDL_MOUSEBUTTONUP, 270, 480, SDL_TOUCH_MOUSEID));
    frames(1);
    EXPECT_EQ(engine->input().getTouch(0).phase, TouchPhase::Ended);
    frames(1);
    EXPECT_EQ(engine->input().touchCount(), 0);
}

// Counts its button's clicks, and whether the game saw the pointer pressed.
struct ClickProbe : Component {
    int clicks = 0;
    bool gameSawPress = false;
    void update() override {
        gameSawPress = gameSawPress || input().getMouseButton(0) || input().getMouseButtonUp(0);
    }
    void hit() { ++clicks; }
    static void describe(Fields& f) { f.method("hit", &ClickProbe::hit); }
};

TEST_F(ScreenWindowEvents, AMouseClickOnAButtonIsTheUisAndAScriptedClickTakesTheSamePath) {
    if (IsSkipped()) return;
    ComponentRegistry::instance().add<ClickProbe>("ClickProbe");
    LoadResult r = loadSceneText(engine->assets(),
                                 R"({"objects": [{"name": "Probe", "components": [{"type": "ClickProbe"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [{"name": "Go", "components": [
          {"type": "UiRect", "size": [400, 160]}, {"type": "Button", "onClick": {"call": "ClickProbe.hit"}}]}]}]})",
                                 "click.json");
    ASSERT_TRUE(r.ok()) << r.error();
    engine->adopt(r->roots);
    auto& probe = *engine->find("Probe")->getComponent<ClickProbe>();
    auto& button = *engine->find("Canvas/Go")->getComponent<Button>();

    // The button's centre, (270, 480) from the bottom-left, is row 479 from the window's top.
    push(mouse(SDL_MOUSEBUTTONDOWN, 270, 479));
    frames(1);
    EXPECT_TRUE(button.pressed());
    EXPECT_EQ(probe.clicks, 0);
    push(mouse(SDL_MOUSEMOTION, 290, 470));
    push(mouse(SDL_MOUSEBUTTONUP, 290, 470));
    frames(1);
    EXPECT_EQ(probe.clicks, 1);
    EXPECT_FALSE(button.pressed());

    // A script's click in the same window goes the same way, and its F12 is the window's.
    std::string error;
    auto script =
        take(ScriptedInput::parseText(R"([{"t": 0, "click": "Canvas/Go"}, {"t": 0, "key": "F12"}])"), error);
    ASSERT_TRUE(script) << error;
    engine->input().setSource(std::move(script));
    frames(1);
    EXPECT_EQ(probe.clicks, 2);
    EXPECT_TRUE(window->takeScreenshotRequest());
    EXPECT_FALSE(probe.gameSawPress) << "every press so far was the button's";

    // Off the button the press is the game's.
    engine->input().setSource(std::make_unique<EventInput>());
    push(mouse(SDL_MOUSEBUTTONDOWN, 20, 20));
    frames(1);
    EXPECT_TRUE(probe.gameSawPress);
    EXPECT_EQ(probe.clicks, 2);
}

TEST_F(ScreenWindowEvents, KeysFocusResizeAndClosing) {
    if (IsSkipped()) return;
    ComponentRegistry::instance().add<PauseProbe>("PauseProbe");
    SceneObject& o = engine->createObject("Probe");
    auto& probe = o.addComponent<PauseProbe>();

    // Esc is the game's: it is read as a key and closes nothing.
    push(key(SDL_KEYDOWN, SDLK_ESCAPE));
    frames(1);
    EXPECT_TRUE(engine->input().getKeyDown(Key::Escape));
    EXPECT_FALSE(window->closeRequested());
    push(key(SDL_KEYUP, SDLK_ESCAPE));
    push(key(SDL_KEYDOWN, SDLK_F12));
    frames(1);
    EXPECT_TRUE(engine->input().getKeyUp(Key::Escape));
    EXPECT_TRUE(window->takeScreenshotRequest());
    EXPECT_FALSE(window->takeScreenshotRequest()) << "one request per press";

    // Losing focus pauses once, minimising on top changes nothing, coming back resumes once; the
    // game's clock stands still all the while.
    const float gameTime = engine->time().time();
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    push(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    frames(1);
    push(windowEvent(SDL_WINDOWEVENT_RESTORED));
    frames(1);
    EXPECT_EQ(probe.calls, std::vector<bool>({true})) << "restored but still without focus";
    EXPECT_EQ(engine->time().time(), gameTime);
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    frames(1);
    EXPECT_EQ(probe.calls, std::vector<bool>({true, false}));
    EXPECT_GT(engine->time().time(), gameTime);

    // F11 switches full screen and back.
    auto fullscreen = [&] {
        return (SDL_GetWindowFlags(window->sdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    };
    // It acts at the frame's UI step; the release comes in the frame after the press.
    push(key(SDL_KEYDOWN, SDLK_F11));
    push(key(SDL_KEYUP, SDLK_F11));
    frames(1);
    EXPECT_TRUE(fullscreen());
    frames(1);
    push(key(SDL_KEYDOWN, SDLK_F11));
    push(key(SDL_KEYUP, SDLK_F11));
    frames(1);
    EXPECT_FALSE(fullscreen());

    // The screen follows the window: turned to landscape, the game reads a landscape screen.
    SDL_SetWindowSize(window->sdlWindow(), 960, 540);
    frames(1);
    EXPECT_EQ(engine->screen().width(), 960);
    EXPECT_EQ(engine->screen().height(), 540);
    EXPECT_EQ(engine->screen().orientation(), ScreenOrientation::LandscapeLeft);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    frames(1);
    EXPECT_TRUE(window->closeRequested());
}

} // namespace
} // namespace topbin
