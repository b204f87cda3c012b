// The accessibility settings as a player sees them, on a real GL context with the UI drawn over
// the 3D picture: colour-safe banners and highlights told apart through a deuteranope's eyes,
// the settings page mirrored for a left hand, and its type larger.

#include "GlScene.h"

#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UiSystem.h"
#include "game/common/Area.h"
#include "game/common/PrefKeys.h"
#include "game/flow/menumanager.h"
#include "game/keeper/GoalDetermine.h"
#include "game/keeper/GoalKeeper.h"

#include "../support/Take.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace topbin {
namespace {

// sRGB 0..255 to linear and back.
float linear(float c) {
    c /= 255;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float encoded(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return 255 * (c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f);
}

/// What a deuteranope sees of a colour: Machado, Oliveira and Fernandes' (2009) matrix for full
/// deuteranopia, on linear RGB.
Vec3 deuteranope(Vec3 srgb) {
    const Vec3 l{linear(srgb.x), linear(srgb.y), linear(srgb.z)};
    const Vec3 d{0.367322f * l.x + 0.860646f * l.y - 0.227968f * l.z,
                 0.280085f * l.x + 0.672501f * l.y + 0.047413f * l.z,
                 -0.011820f * l.x + 0.042940f * l.y + 0.968881f * l.z};
    return {encoded(d.x), encoded(d.y), encoded(d.z)};
}

/// The smallest distance between any two of the colours, 0..255 a channel.
float closest(const std::vector<Vec3>& colours) {
    float best = 1e9f;
    for (size_t i = 0; i < colours.size(); ++i)
        for (size_t j = i + 1; j < colours.size(); ++j)
            best = std::min(best, glm::length(colours[i] - colours[j]));
    return best;
}

class ScreenAccessibility : public test::GlScene {
protected:
    /// A window of that size whose frames carry the UI, as a player's window draws it.
    void openWithUi(int w, int h) {
        openWindow(w, h);
        if (IsSkipped() || HasFatalFailure()) return;
        UiSystem& ui = engine->ui();
        ui.setTextureProvider(
            [this](const std::string& path) { return renderer->texture(engine->assets(), path); });
        window->setHooks(ui.windowHooks());
        engine->setRenderHook([this] {
            renderer->render(*engine, window->drawableWidth(), window->drawableHeight());
            window->drawOverlay();
            pixels = GlRenderer::readPixels(window->drawableWidth(), window->drawableHeight());
        });
    }
    void TearDown() override {
        if (engine) engine->ui().setTextureProvider(nullptr);
        GlScene::TearDown();
    }
    void load(const char* scene, const std::map<std::string_view, int>& stored) {
        engine->prefs().setInt(keys::kStartGame, 1);
        for (const auto& [k, v] : stored)
            engine->prefs().setInt(k, v);
        std::string error;
        ASSERT_TRUE(take(engine->scenes().loadNow(scene), error)) << error;
        frames(3);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    /// Clicks the elements in order as a player would, and lets them happen.
    void clicks(const std::vector<std::string>& paths) {
        const double t0 = engine->time().realTimeAsDouble() + 0.05;
        std::string json = "[";
        for (size_t i = 0; i < paths.size(); ++i)
            json += std::string(i ? "," : "") + R"({"t": )" + toText(t0 + 0.1 * double(i)) +
                    R"(, "click": ")" + paths[i] + "\"}";
        std::string error;
        auto src = take(ScriptedInput::parseText(json + "]"), error);
        ASSERT_TRUE(src) << error;
        engine->input().setSource(std::move(src));
        while (engine->time().realTimeAsDouble() < t0 + 0.1 * double(paths.size()) + 0.05)
            frame();
    }
    /// The colour at a point, pixels from the bottom-left.
    Vec3 at(Vec2 p) const {
        const int w = window->drawableWidth(), h = window->drawableHeight();
        const int x = std::clamp(int(p.x), 0, w - 1), y = std::clamp(h - 1 - int(p.y), 0, h - 1);
        const uint8_t* px = &pixels[(size_t(y) * size_t(w) + size_t(x)) * 4];
        return {px[0], px[1], px[2]};
    }
    Vec2 onScreen(const std::string& path, Vec3 offset = Vec3(0)) {
        SceneObject* o = engine->find(path);
        EXPECT_TRUE(o) << "no object " << path;
        const Vec3 s = engine->render().mainCamera()->worldToScreenPoint(o->transform().position() + offset);
        return {s.x, s.y};
    }
};

// The three result banners, and the three kinds of high-score area flashing after a goal, as a
// deuteranope sees them: with the game's own palette the closest pair nearly merges; with the
// colour-safe one every pair stays far apart.
TEST_F(ScreenAccessibility, ColourSafeBannersAndHighlightsStayApartForADeuteranope) {
    struct Seen {
        float banners, areas;
    };
    std::map<int, Seen> seen;
    for (int safe : {0, 1}) {
        SCOPED_TRACE(safe ? "colour-safe" : "as designed");
        openWithUi(540, 960);
        if (IsSkipped()) return;
        engine->prefs().setString(keys::kMode, "practice");
        load("GamePlay", {{keys::kColourSafe, safe}});
        clicks({"MatchPanels/Hud/Start/Play"});
        frames(2);

        std::vector<Vec3> banners;
        auto banner = [&] {
            frame();
            auto view = Canvas::viewOf(*engine->find("MatchPanels/Hud/Banner/Box")->getComponent<Panel>(),
                                       engine->ui().screenSize());
            ASSERT_TRUE(view) << "the banner shows";
            // Left of the words, clear of the rounded corners.
            const Vec3 c = at({view->rect.min.x + view->rect.width() * 0.06f, view->rect.center().y});
            banners.push_back(deuteranope(c));
        };
        GoalDetermine::EventFinishShoot(false, Area::None);
        banner();
        GoalKeeper::EventBallHitGK();
        GoalDetermine::EventFinishShoot(false, Area::None);
        banner();
        GoalDetermine::EventFinishShoot(true, Area::Left);
        banner();
        if (HasFatalFailure()) return;

        // The flash's tint over what lies behind it: the change each kind of area makes.
        const std::vector<std::pair<std::string, Vec3>> spots = {
            {"Goal/Effects/EffectTop", {1.2f, 0, 0}},
            {"Goal/Effects/EffectLeft", {0, 0, 0}},
            {"Goal/Effects/EffectCornerLeft", {0, 0, 0}}};
        engine->find("MatchPanels/Hud/Banner/Box")->setActive(false);
        GoalKeeper::share->gameObject().setActive(false);
        // Over an even sky, not the net, the frame or the crowd: one pixel of those behind a spot
        // would decide the measure (and a build's rounding moves their edges by a pixel).
        for (const char* behind : {"Stadium0", "Stadium1", "Stadium2", "Stadium3", "AimBackdrop", "Pitch"})
            if (SceneObject* o = engine->find(behind)) o->setActive(false);
        for (Transform* part : engine->find("Goal")->transform().children())
            if (part->gameObject().name() != "Effects") part->gameObject().setActive(false);
        frame();
        std::vector<Vec3> before;
        for (const auto& [path, offset] : spots)
            before.push_back(deuteranope(at(onScreen(path, offset))));
        GoalDetermine::share->flashingHighScoreAreas();
        frame();
        std::vector<Vec3> change;
        for (size_t k = 0; k < spots.size(); ++k)
            change.push_back(deuteranope(at(onScreen(spots[k].first, spots[k].second))) - before[k]);
        seen[safe] = {closest(banners), closest(change)};
        TearDown();
    }
    std::cout << "closest banners " << seen[0].banners << " -> " << seen[1].banners << ", areas "
              << seen[0].areas << " -> " << seen[1].areas << "\n";
    EXPECT_GT(seen[1].banners, 60);
    EXPECT_GT(seen[1].banners, 2 * seen[0].banners);
    EXPECT_GT(seen[1].areas, 2 * seen[0].areas);
}

// The settings page's back button changes corners once the player switches left-handed on, and
// at 150 % its title is far wider (as far as the title's row lets its height grow: 48 of 51).
TEST_F(ScreenAccessibility, TheSettingsPageMirroredAndInLargerText) {
    menumanager::GameStarted = false;
    openWithUi(540, 960);
    if (IsSkipped()) return;
    load("MainMenu", {});
    clicks({"Menu/BottomBar/Settings", "Menu/Settings/OpenAccessibility"});
    frames(2);
    // The page fills the settings panel (12..528 across, 16..880 up); its 140x56 back button sits
    // 14 in from a bottom corner.
    const Vec2 left{40, 58}, right{500, 58};
    const Vec3 button{0.12f * 255, 0.2f * 255, 0.45f * 255};
    auto isButton = [&](Vec2 p) { return glm::length(at(p) - button) < 30; };
    EXPECT_TRUE(isButton(left));
    EXPECT_FALSE(isButton(right));
    // How wide the orange title is, in its band 818..866 up.
    auto titleWidth = [&] {
        int lo = 540, hi = -1;
        for (int y = 820; y < 866; y += 2)
            for (int x = 12; x < 528; ++x) {
                const Vec3 c = at({float(x), float(y)});
                if (c.x > 200 && c.y > 110 && c.y < 200 && c.z < 90)
                    lo = std::min(lo, x), hi = std::max(hi, x);
            }
        return hi - lo;
    };
    const int written = titleWidth();
    EXPECT_GT(written, 100);

    clicks({"Menu/Settings/Accessibility/Scroll/Content/LeftHanded/Switch"});
    frames(2);
    EXPECT_FALSE(isButton(left));
    EXPECT_TRUE(isButton(right));

    clicks({"Menu/Settings/Accessibility/Scroll/Content/TextSize/Size150"});
    frames(2);
    const int grown = titleWidth();
    std::cout << "title " << written << " px wide, at 150 % " << grown << " px\n";
    EXPECT_GT(float(grown), 1.3f * float(written));
    EXPECT_LT(grown, 516) << "inside the panel";
}

} // namespace
} // namespace topbin
