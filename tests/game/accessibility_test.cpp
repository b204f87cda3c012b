// The accessibility settings: set on the menu's settings page by a player's clicks, stored, read
// back as the default when out of range, and put on what the player sees: the menu's sides
// mirrored, larger type that overlaps nothing, and the camera's intro cut short.

#include "GameSceneFixture.h"

#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiSystem.h"
#include "game/common/Accessibility.h"
#include "game/flow/CounterPop.h"
#include "game/flow/menumanager.h"

#include <map>
#include <string>
#include <vector>

namespace topbin::test {
namespace {

constexpr const char* kPage = "Menu/Settings/Accessibility";
const std::string kRows = std::string(kPage) + "/Scroll/Content/";

class AccessibilityTest : public GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        menumanager::GameStarted = false;
    }
    /// The menu on a screen of that size, a returning player's, with these stored values.
    void enter(const std::map<std::string, int>& stored = {}, Vec2 screen = {540, 960},
               const std::string& scene = "MainMenu") {
        store_ = PrefsStore::inMemory();
        store_->setInt(keys::kStartGame, 1);
        for (const auto& [k, v] : stored)
            store_->setInt(k, v);
        startEngine(screen);
        std::string error;
        if (scene != "MainMenu") engine_->prefs().setString(keys::kMode, "practice");
        ASSERT_TRUE(take(engine_->scenes().loadNow(scene), error)) << error;
        frames(1);
    }
    void openPage() { clicks({"Menu/BottomBar/Settings", "Menu/Settings/OpenAccessibility"}); }
    Toggle& toggle(const std::string& row) {
        return *engine_->find(kRows + row + "/Switch")->getComponent<Toggle>();
    }
    ScreenRect rect(const std::string& path) {
        SceneObject* o = engine_->find(path);
        EXPECT_TRUE(o) << "no object " << path;
        auto r = o ? Canvas::of(*o)->rectOf(*o, engine_->ui().screenSize()) : std::nullopt;
        return r.value_or(ScreenRect{});
    }
    /// A finger pressed at `from`, dragged to `to` and lifted, as a player drags.
    void drag(Vec2 from, Vec2 to) {
        const double t = now() + 0.05;
        auto at = [](double t, const char* kind, Vec2 p) {
            return R"({"t": )" + toText(t) + R"(, "pointer": ")" + kind + R"(", "x": )" + toText(p.x) +
                   R"(, "y": )" + toText(p.y) + "}";
        };
        const std::string json = "[" + at(t, "down", from) + "," + at(t + 0.05, "move", (from + to) * 0.5f) +
                                 "," + at(t + 0.1, "move", to) + "," + at(t + 0.15, "up", to) + "]";
        script(json.c_str());
        until(t + 0.2);
    }
};

// Each switch stores 1 and then 0, and the page shows what is stored when it opens again; the
// text sizes store their percent and mark the chosen one; the slider stores where the finger
// leaves it, within 50..200. Opening the page alone writes nothing.
TEST_F(AccessibilityTest, TheSettingsPageStoresWhatThePlayerSetsAndShowsItNextTime) {
    enter();
    openPage();
    ASSERT_TRUE(shown(kPage));
    for (std::string_view key : {keys::kLeftHanded, keys::kColourSafe, keys::kReducedMotion,
                                 keys::kSwipeReadout, keys::kTextScale, keys::kSwipeSensitivity})
        for (const PrefEntry& e : store_->list())
            EXPECT_NE(e.key, key) << key << " written by opening the page";
    EXPECT_EQ(engine_->ui().look(), UiLook{});

    struct Switch {
        const char* row;
        std::string_view key;
    };
    const Switch switches[] = {{"LeftHanded", keys::kLeftHanded},
                               {"ColourSafe", keys::kColourSafe},
                               {"ReducedMotion", keys::kReducedMotion},
                               {"SwipeReadout", keys::kSwipeReadout}};
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.row);
        EXPECT_FALSE(toggle(s.row).isOn());
        clicks({kRows + s.row + "/Switch"});
        EXPECT_EQ(get(s.key), 1);
        EXPECT_TRUE(toggle(s.row).isOn());
    }
    clicks({kRows + "TextSize/Size150"});
    EXPECT_EQ(get(keys::kTextScale), 150);
    EXPECT_TRUE(shown(kRows + "TextSize/Size150/Chosen"));
    EXPECT_FALSE(shown(kRows + "TextSize/Size100/Chosen"));

    EXPECT_EQ(engine_->find(kRows + "Sensitivity")->getComponent<Slider>()->value(), 100);
    const ScreenRect track = rect(kRows + "Sensitivity");
    drag(track.center(), {track.max.x + 40, track.center().y});
    EXPECT_EQ(get(keys::kSwipeSensitivity), 200) << "past the end is the end";
    drag({track.max.x - 1, track.center().y}, {track.min.x - 40, track.center().y});
    EXPECT_EQ(get(keys::kSwipeSensitivity), 50);
    EXPECT_EQ(text(kRows + "SensitivityLabel/Value"), "50 %");

    // Back in the menu later: the page opens as stored, and a second press turns a switch off.
    enter({{std::string(keys::kLeftHanded), 1},
           {std::string(keys::kTextScale), 125},
           {std::string(keys::kSwipeSensitivity), 175}});
    EXPECT_EQ(engine_->ui().look(), (UiLook{true, 1.25f})) << "put on the menu as it starts";
    openPage();
    EXPECT_TRUE(toggle("LeftHanded").isOn());
    EXPECT_FALSE(toggle("ColourSafe").isOn());
    EXPECT_TRUE(shown(kRows + "TextSize/Size125/Chosen"));
    EXPECT_EQ(engine_->find(kRows + "Sensitivity")->getComponent<Slider>()->value(), 175);
    clicks({kRows + "LeftHanded/Switch", kRows + "TextSize/Size100"});
    EXPECT_EQ(get(keys::kLeftHanded), 0);
    EXPECT_EQ(engine_->ui().look(), UiLook{}) << "off at once, without leaving the page";
}

// F2 switches the read-out with the page open: the store and the page's switch follow each press,
// and the switch then turns it back as a click does.
TEST_F(AccessibilityTest, F2OnTheOpenPageSwitchesTheReadOutAndThePageShowsIt) {
    enter();
    openPage();
    ASSERT_TRUE(shown(kPage));
    auto pressF2 = [&] {
        const std::string json = R"([{"t": )" + toText(now() + 0.05) + R"(, "key": "F2"}])";
        script(json.c_str());
        until(now() + 0.15);
    };
    for (int expected : {1, 0, 1}) {
        pressF2();
        EXPECT_EQ(get(keys::kSwipeReadout), expected);
        EXPECT_EQ(toggle("SwipeReadout").isOn(), expected == 1);
    }
    clicks({kRows + "SwipeReadout/Switch"});
    EXPECT_EQ(get(keys::kSwipeReadout), 0) << "the click turns off what F2 turned on";
    EXPECT_FALSE(toggle("SwipeReadout").isOn());
}

// On a landscape screen the page's lower rows lie below its scroll's edge: a click cannot reach
// them until a drag on the page scrolls them up, as a player's thumb would.
TEST_F(AccessibilityTest, OnALandscapeScreenTheLowerRowsScrollIntoReach) {
    enter({}, {960, 540});
    openPage();
    const std::string size150 = kRows + "TextSize/Size150";
    clicks({size150});
    EXPECT_EQ(get(keys::kTextScale), 0) << "out of sight, not pressed";
    const ScreenRect scroll = rect(std::string(kPage) + "/Scroll");
    // Beside the rows, on the scroll's own background.
    const Vec2 from{scroll.min.x + 40, scroll.min.y + 20};
    drag(from, {from.x, scroll.max.y - 10});
    clicks({size150});
    EXPECT_EQ(get(keys::kTextScale), 150);
}

TEST_F(AccessibilityTest, AStoredValueOutOfItsRangeReadsAsTheDefault) {
    struct Case {
        std::map<std::string, int> stored;
        Accessibility expected;
    };
    Accessibility on;
    on.swipeReadout = on.leftHanded = on.colourSafe = on.reducedMotion = true;
    on.swipeSensitivity = 50;
    on.textScale = 150;
    const Case cases[] = {
        {{}, {}},
        {{{"swipereadout", 1},
          {"lefthanded", 1},
          {"coloursafe", 1},
          {"reducedmotion", 1},
          {"swipesensitivity", 50},
          {"textscale", 150}},
         on},
        {{{"swipereadout", 2}, {"lefthanded", -1}, {"coloursafe", 7}, {"reducedmotion", 1000}}, {}},
        {{{"swipesensitivity", 49}, {"textscale", 99}}, {}},
        {{{"swipesensitivity", 201}, {"textscale", 130}}, {}},
        {{{"swipesensitivity", 200}, {"textscale", 125}},
         [] {
             Accessibility a;
             a.swipeSensitivity = 200;
             a.textScale = 125;
             return a;
         }()},
    };
    for (const Case& c : cases) {
        store_ = PrefsStore::inMemory();
        for (const auto& [k, v] : c.stored)
            store_->setInt(k, v);
        Prefs prefs;
        prefs.install(store_.get());
        EXPECT_EQ(Accessibility::read(prefs), c.expected) << "case " << (&c - cases);
    }
}

// Left-handed, the panels' corner buttons change sides; the rows a player reads left to right (the
// bottom bar, the level grid, the shop's arrows) keep their order.
TEST_F(AccessibilityTest, LeftHandedMirrorsTheCornerButtonsAndKeepsTheRowsInOrder) {
    const char* moved[] = {"Menu/Settings/Back", "Menu/Settings/Soccer", "Menu/Settings/OpenAccessibility",
                           "Menu/Modes/Back",    "Menu/Modes/Home",      "Menu/Settings/Accessibility/Back",
                           "Menu/Shop/Next"};
    const char* kept[] = {"Menu/BottomBar/Shop",
                          "Menu/BottomBar/Quit",
                          "Menu/Levels/Scroll/Content/Level0",
                          "Menu/Modes/Grid/Kickoff",
                          "Menu/Shop/Sections/Section0/Left",
                          "Menu/TopBar/Coins",
                          "Menu/Main/Play"};
    enter();
    std::map<std::string, ScreenRect> written;
    for (const char* p : moved)
        written[p] = rect(p);
    for (const char* p : kept)
        written[p] = rect(p);
    openPage();
    clicks({kRows + "LeftHanded/Switch"});
    ASSERT_EQ(get(keys::kLeftHanded), 1);
    for (const char* p : moved) {
        const ScreenRect now = rect(p), was = written[p];
        EXPECT_FLOAT_EQ(now.min.x, 540 - was.max.x) << p << " mirrored";
        EXPECT_FLOAT_EQ(now.min.y, was.min.y) << p;
        EXPECT_NE(now, was) << p << " stayed where it was";
    }
    for (const char* p : kept)
        EXPECT_EQ(rect(p), written[p]) << p;
    // The mirrored back button is pressed where it now is, and closes the page.
    clicks({std::string(kPage) + "/Back"});
    EXPECT_FALSE(shown(kPage));
    EXPECT_TRUE(shown("Menu/Settings"));
}

// Where each text of the menu's pages lands: its rectangle, and the box its type covers there
// (the painter's estimate of the font), inside what the scroll views above it leave.
struct Texts : UiPainter {
    struct Text {
        std::string text;
        float size;
        ScreenRect rect, box;
    };
    std::vector<Text> texts;
    ScreenRect clip{Vec2(-1e30f), Vec2(1e30f)};
    /// A fill all but opaque hides the texts drawn under it (a page over a page, a lock over a mode).
    void fillRect(const ScreenRect& r, Color c, float) override {
        if (c.a < 0.95f) return;
        std::erase_if(texts, [&](const Text& t) { return r.intersect(t.rect) == t.rect; });
    }
    void strokeRect(const ScreenRect&, Color, float, float) override {}
    void image(const ScreenRect&, const std::string&, Color, float) override {}
    void fillCircle(Vec2, float, Color) override {}
    void fillTriangle(Vec2, Vec2, Vec2, Color) override {}
    void setClip(const ScreenRect& r) override { clip = r; }
    void clearClip() override { clip = {Vec2(-1e30f), Vec2(1e30f)}; }
    void text(const ScreenRect& r, std::string_view t, float size, Color c, TextAnchor anchor) override {
        if (c.a < 0.9f || t.empty()) return; // shadows
        float lines = 1, widest = 0;
        for (size_t start = 0;;) {
            const size_t nl = t.find('\n', start);
            widest = std::max(widest, textWidth(t.substr(start, nl - start), size));
            if (nl == std::string_view::npos) break;
            lines += 1, start = nl + 1;
        }
        const Vec2 extent{widest, size * lines};
        const int column = int(anchor) % 3, row = int(anchor) / 3;
        const float x = column == 0   ? r.min.x
                        : column == 1 ? (r.min.x + r.max.x - extent.x) / 2
                                      : r.max.x - extent.x;
        const float y = row == 0   ? r.max.y - extent.y
                        : row == 1 ? (r.min.y + r.max.y - extent.y) / 2
                                   : r.min.y;
        const ScreenRect box = ScreenRect{{x, y}, {x + extent.x, y + extent.y}}.intersect(clip);
        if (box.width() <= 0 || box.height() <= 0) return; // scrolled out of sight
        texts.push_back({std::string(t), size, r, box});
    }
};

// At 125 % and 150 %, as written and mirrored, in portrait and landscape, on each of the menu's
// pages and the match's: every text that fit its rectangle as written still fits it, no two
// texts overlap that did not already, and the type did grow.
TEST_F(AccessibilityTest, LargerTextOverlapsNothingInPortraitOrLandscape) {
    struct Page {
        const char* name;
        std::vector<std::string> clicks;
        const char* scene = "MainMenu";
    };
    const Page pages[] = {
        {"main", {}},
        {"settings", {"Menu/BottomBar/Settings"}},
        {"accessibility", {"Menu/BottomBar/Settings", "Menu/Settings/OpenAccessibility"}},
        {"modes", {"Menu/Main/Play"}},
        {"levels", {"Menu/Main/Play", "Menu/Modes/Grid/Kickoff"}},
        {"shop", {"Menu/BottomBar/Shop"}},
        {"match", {}, "GamePlay"},
        {"match playing", {"MatchPanels/Hud/Start/Play"}, "GamePlay"},
    };
    auto paint = [&](const Page& page, Vec2 screen, int percent, int leftHanded) {
        enter({{std::string(keys::kTextScale), percent}, {std::string(keys::kLeftHanded), leftHanded}},
              screen, page.scene);
        clicks(page.clicks);
        Texts t;
        engine_->ui().paintAll(t, engine_->ui().screenSize());
        return t.texts;
    };
    auto fits = [](const Texts::Text& t) {
        const float slack = 0.5f;
        return t.box.min.x >= t.rect.min.x - slack && t.box.max.x <= t.rect.max.x + slack &&
               t.box.min.y >= t.rect.min.y - slack && t.box.max.y <= t.rect.max.y + slack;
    };
    for (Vec2 screen : {Vec2(540, 960), Vec2(960, 540)})
        for (const Page& page : pages) {
            SCOPED_TRACE(std::string(page.name) + (screen.x < screen.y ? ", portrait" : ", landscape"));
            const auto written = paint(page, screen, 100, 0);
            for (int percent : {100, 125, 150})
                for (int leftHanded : {0, 1}) {
                    if (percent == 100 && !leftHanded) continue;
                    SCOPED_TRACE(std::to_string(percent) + (leftHanded ? " %, left-handed" : " %"));
                    const auto grown = paint(page, screen, percent, leftHanded);
                    ASSERT_EQ(grown.size(), written.size()) << "the same texts show";
                    float growth = 0;
                    for (size_t i = 0; i < grown.size(); ++i) {
                        ASSERT_EQ(grown[i].text, written[i].text);
                        EXPECT_GE(grown[i].size, written[i].size) << grown[i].text;
                        growth += grown[i].size / written[i].size;
                        if (fits(written[i])) {
                            EXPECT_TRUE(fits(grown[i])) << grown[i].text << " leaves its rectangle";
                        }
                        for (size_t j = i + 1; j < grown.size(); ++j)
                            if (grown[i].box.overlaps(grown[j].box) &&
                                !written[i].box.overlaps(written[j].box) && grown[i].rect != grown[j].rect)
                                ADD_FAILURE()
                                    << "\"" << grown[i].text << "\" now covers \"" << grown[j].text << "\"";
                    }
                    EXPECT_GT(growth / float(grown.size()), 1 + (float(percent) / 100 - 1) * 0.5f - 1e-4f)
                        << "the type grew by at least half the setting on average";
                }
        }
}

// Reduced motion: the camera is at the end of its intro flight at once, and the match goes on
// after half a second instead of six; without it the flight starts far behind and takes 6 s.
TEST_F(AccessibilityTest, ReducedMotionCutsTheCamerasIntroFlightShort) {
    for (int reduced : {0, 1}) {
        SCOPED_TRACE(reduced);
        store_ = PrefsStore::inMemory();
        store_->setInt(keys::kReducedMotion, reduced);
        load("practice");
        frames(3);
        Transform& cam = CameraManager::share->_cameraMain->transform();
        SceneObject& spot = engine_->createObject("IntroEnd");
        spot.transform().setPosition({1, 1.7f, -20});
        bool done = false;
        const double t0 = now();
        double doneAt = 0;
        CameraManager::share->introMovement(
            [&] {
                done = true;
                doneAt = now() - t0;
            },
            spot.transformRef());
        frames(15); // a quarter second
        const float away = glm::length(cam.position() - spot.transform().position());
        if (reduced)
            EXPECT_LT(away, 0.01f);
        else
            EXPECT_GT(away, 30.0f) << "still near the start, 60 m behind the pitch's centre";
        until(t0 + 7);
        EXPECT_TRUE(done);
        EXPECT_NEAR(doneAt, reduced ? CameraManager::kReducedIntroSeconds : 6.0, 0.05);
        EXPECT_LT(glm::length(cam.position() - spot.transform().position()), 0.01f);
    }
}

// Reduced motion in the menu: the backdrop's slow circle holds still from the moment the switch is
// pressed (and from the start once stored), and a scoreboard figure that changes flashes without
// jumping in size.
TEST_F(AccessibilityTest, ReducedMotionHoldsTheMenuBackdropStillAndTheCountersOnlyFlash) {
    constexpr const char* kCamera = "Backdrop/Orbit/Boom/MenuCamera";
    auto travel = [&](int n) {
        const Vec3 from = engine_->find(kCamera)->transform().position();
        frames(n);
        return glm::length(engine_->find(kCamera)->transform().position() - from);
    };
    for (int reduced : {0, 1}) {
        SCOPED_TRACE(reduced);
        enter({{std::string(keys::kReducedMotion), reduced}});
        if (reduced)
            EXPECT_LT(travel(180), 1e-4f);
        else
            EXPECT_GT(travel(180), 0.5f) << "the backdrop circles the stadium";
    }

    enter();
    openPage();
    clicks({kRows + "ReducedMotion/Switch"});
    frames(2);
    EXPECT_LT(travel(180), 1e-4f) << "still at once, not from the next visit";
    clicks({kRows + "ReducedMotion/Switch"});
    frames(2);
    EXPECT_GT(travel(180), 0.5f);

    for (int reduced : {0, 1}) {
        SCOPED_TRACE(reduced);
        store_ = PrefsStore::inMemory();
        store_->setInt(keys::kReducedMotion, reduced);
        load("practice");
        SceneObject* goals = engine_->find("Scoreboard/TopBar/Goals");
        ASSERT_TRUE(goals);
        TextLabel& label = *goals->getComponent<TextLabel>();
        const float size = label.fontSize;
        const Color colour = label.color;
        goals->getComponent<CounterPop>()->pop();
        frames(3);
        EXPECT_NE(label.color.b, colour.b) << "the flash shows either way";
        if (reduced)
            EXPECT_EQ(label.fontSize, size);
        else
            EXPECT_GT(label.fontSize, size * 1.2f);
    }
}

} // namespace
} // namespace topbin::test
