// The UI's kept picture on a real GL context: the menu's pages and the match's start panel, reached
// by clicks, look the same (within one step of 255 a channel but for a rare pixel two steps off, the
// rounding of the offscreen picture) whether the UI is drawn anew every frame or laid over from the picture
// kept from an earlier frame, and a change on the screen is never hidden behind a stale picture.

#include "GlScene.h"

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Window.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiSystem.h"
#include "game/common/PrefKeys.h"

#include "../support/Take.h"
#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace topbin {
namespace {

struct Difference {
    int most = 0;       ///< the largest difference of one channel, 0..255
    size_t pixels = 0;  ///< pixels with any channel different
    size_t overOne = 0; ///< pixels with a channel more than one step off
};

Difference compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    Difference d;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        int most = 0;
        for (size_t c = 0; c < 3; ++c)
            most = std::max(most, std::abs(int(a[i + c]) - int(b[i + c])));
        d.most = std::max(d.most, most);
        if (most) ++d.pixels;
        if (most > 1) ++d.overOne;
    }
    return d;
}

class ScreenRetainedUi : public test::GlScene {
protected:
    void SetUp() override {
        openWindow(540, 960);
        if (!window || HasFatalFailure()) return;
        hookUi();
    }
    /// The UI drawn over the scene, as the game's window does.
    void hookUi() {
        UiSystem& ui = engine->ui();
        ui.setTextureProvider(
            [this](const std::string& path) { return renderer->texture(engine->assets(), path); });
        window->setHooks(ui.windowHooks());
        ASSERT_TRUE(ui.initialized());
        engine->setRenderHook([this] { pixels = draw(); });
    }
    void prepareMenu() {
        engine->prefs().setInt(keys::kStartGame, 1);
        engine->prefs().setInt(keys::kLevelUnlock, 30);
    }
    /// The frame as it stands drawn once more, without the game moving on.
    std::vector<uint8_t> draw() {
        const int w = window->drawableWidth(), h = window->drawableHeight();
        renderer->render(*engine, w, h);
        window->drawOverlay();
        return GlRenderer::readPixels(w, h);
    }
    double now() const { return engine->time().realTimeAsDouble(); }
    /// Clicks each element 0.2 s after the one before, every frame drawn as the game draws it.
    void clicks(const std::vector<std::string>& paths) {
        const double t0 = now() + 0.05;
        std::string json = "[";
        for (size_t i = 0; i < paths.size(); ++i)
            json += std::string(i ? "," : "") + R"({"t": )" + std::to_string(t0 + 0.2 * double(i)) +
                    R"(, "click": ")" + paths[i] + "\"}";
        std::string error;
        auto src = take(ScriptedInput::parseText(json + "]"), error);
        ASSERT_TRUE(src) << error;
        engine->input().setSource(std::move(src));
        while (now() < t0 + 0.2 * double(paths.size()) + 0.3)
            frame();
    }
    /// The last frame the game drew, the same frame drawn anew with the UI drawn straight, and
    /// twice more through the kept picture (drawn into it, then laid over from it): all alike.
    void expectAlike(const std::string& screen) {
        UiSystem& ui = engine->ui();
        const std::vector<uint8_t> played = pixels;
        ui.setRetained(false);
        const std::vector<uint8_t> direct = draw();
        ui.setRetained(true);
        const UiSystem::RetainedCounts before = ui.retainedCounts();
        const std::vector<uint8_t> redrawn = draw();
        const std::vector<uint8_t> reused = draw();
        const UiSystem::RetainedCounts after = ui.retainedCounts();
        EXPECT_EQ(after.redrawn, before.redrawn + 1) << screen;
        EXPECT_EQ(after.reused, before.reused + 1) << screen;
        struct Case {
            const char* what;
            const std::vector<uint8_t>& picture;
        };
        for (const Case& c : {Case{"as played", played}, Case{"drawn into the kept picture", redrawn},
                              Case{"laid over from the kept picture", reused}}) {
            ASSERT_EQ(c.picture.size(), direct.size()) << screen << ": " << c.what;
            const Difference d = compare(c.picture, direct);
            // The kept picture rounds each colour to 8 bits once more than the screen does, so a
            // pixel under many translucent layers may come out two steps off, never more.
            EXPECT_LE(d.most, 2) << screen << ", " << c.what;
            EXPECT_LE(d.overOne, direct.size() / 4 / 2000)
                << screen << ", " << c.what << ": " << d.overOne << " of " << d.pixels << " differing pixels";
        }
    }
};

TEST_F(ScreenRetainedUi, MenuPagesLookAlikeKeptOrDrawnAnew) {
    prepareMenu();
    ASSERT_TRUE(engine->scenes().loadNow("MainMenu"));
    clicks({});
    expectAlike("main page");
    // Each step changes what shows; a kept picture left stale by it would still show the page before.
    struct Step {
        const char* screen;
        std::vector<std::string> clicks;
    };
    const Step steps[] = {
        {"settings", {"Menu/BottomBar/Settings"}},
        {"main page again", {"Menu/Settings/Back"}},
        {"modes", {"Menu/Main/Play"}},
        {"level grid", {"Menu/Modes/Grid/Kickoff"}},
    };
    for (const Step& s : steps) {
        clicks(s.clicks);
        expectAlike(s.screen);
    }
    const UiSystem::RetainedCounts c = engine->ui().retainedCounts();
    EXPECT_GT(c.reused, c.redrawn + c.direct) << "most menu frames reuse the kept picture";
}

TEST_F(ScreenRetainedUi, MatchStartPanelAndHudLookAlikeKeptOrDrawnAnew) {
    prepareMenu();
    engine->prefs().setString(keys::kMode, "kickoff");
    ASSERT_TRUE(engine->scenes().loadNow("GamePlay"));
    clicks({});
    expectAlike("start panel");
    clicks({"MatchPanels/Hud/Start/Play"});
    expectAlike("match");
}

// A scene without a canvas gets no overlay at all: no offscreen picture, no blend over the scene.
class ScreenRetainedUiNone : public ScreenRetainedUi {
protected:
    void SetUp() override {
        open(R"({"objects": [{"name": "Camera", "position": [0, 4, 0], "rotation": [90, 0, 0],
                 "components": [{"type": "Camera", "backgroundColor": [0, 0.5, 1, 1]}]}]})",
             "NoUi", 64);
        if (!window || HasFatalFailure()) return;
        hookUi();
    }
};

TEST_F(ScreenRetainedUiNone, NothingIsKeptOrLaidOver) {
    for (int i = 0; i < 3; ++i)
        frame();
    const UiSystem::RetainedCounts c = engine->ui().retainedCounts();
    EXPECT_EQ(c.reused + c.redrawn + c.direct, 0u);
    const Vec3 centre = this->centre();
    EXPECT_EQ(Vec3(0, 128, 255), centre) << centre.x << ", " << centre.y << ", " << centre.z;
}

} // namespace
} // namespace topbin
