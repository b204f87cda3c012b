// Where F1's tuning panels land on the screen: on a portrait phone and on landscape windows, as
// written and left-handed, with the keeper's own step buttons or without, every panel and button
// lies on the screen, none lies over another or over the top bar, and a click reaches each control.

#include "GameSceneFixture.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"

#include <string>
#include <vector>

namespace topbin::test {
namespace {

// The objects that hold the panels; each shown child of one is a panel or a button of its own.
const char* const kHolders[] = {"KeeperPanels/Panels", "ShotPanels/Panels"};
// Shown with the panels, placed on their own.
const char* const kSingles[] = {"KeeperPanels/Replay", "SceneSwitch/Panel", "Scoreboard/TopBar"};

class TuningLayoutTest : public GameScene {
protected:
    void enter(Vec2 screen, bool leftHanded) {
        engine_.reset(); // before its store goes
        store_ = PrefsStore::inMemory();
        store_->setInt(keys::kLeftHanded, leftHanded ? 1 : 0);
        startEngine(screen);
        engine_->prefs().setString(keys::kMode, "practice");
        std::string error;
        ASSERT_TRUE(take(engine_->scenes().loadNow("GamePlay"), error)) << error;
        frames(2);
        const std::string json = R"([{"t": )" + toText(now() + 0.05) + R"(, "key": "F1"}])";
        script(json.c_str());
        until(now() + 0.15);
    }
    ScreenRect rect(const SceneObject& o) {
        return Canvas::of(o)->rectOf(o, engine_->ui().screenSize()).value_or(ScreenRect{});
    }
    /// Every panel and button showing, by path.
    std::vector<std::pair<std::string, ScreenRect>> placed() {
        std::vector<std::pair<std::string, ScreenRect>> out;
        for (const char* holder : kHolders) {
            SceneObject* h = engine_->find(holder);
            EXPECT_TRUE(h && h->activeInHierarchy()) << holder << " shows after F1";
            if (!h) continue;
            for (Transform* t : h->transform().children())
                if (t->gameObject().activeInHierarchy())
                    out.emplace_back(t->gameObject().path(), rect(t->gameObject()));
        }
        for (const char* single : kSingles)
            if (shown(single)) out.emplace_back(single, rect(*engine_->find(single)));
        return out;
    }
    /// The layout's checks, for what shows now.
    void check() {
        const Vec2 screen = engine_->ui().screenSize();
        const auto all = placed();
        EXPECT_GE(all.size(), 10u);
        // Rectangles that only touch do not overlap; rounding may push one a hair over.
        constexpr float kHair = 0.01f;
        for (size_t i = 0; i < all.size(); ++i) {
            const auto& [path, r] = all[i];
            EXPECT_GE(r.min.x, -kHair) << path << " off the left";
            EXPECT_GE(r.min.y, -kHair) << path << " off the bottom";
            EXPECT_LE(r.max.x, screen.x + kHair) << path << " off the right";
            EXPECT_LE(r.max.y, screen.y + kHair) << path << " off the top";
            const ScreenRect inner{r.min + kHair, r.max - kHair};
            for (size_t j = i + 1; j < all.size(); ++j)
                EXPECT_FALSE(inner.overlaps(all[j].second)) << path << " over " << all[j].first;
        }
        // Every control in them takes a click where it is drawn.
        int controls = 0;
        for (Canvas* canvas : engine_->ui().canvases())
            canvas->forEachWidget(screen, [&](Widget& w, const WidgetView&) {
                const std::string path = w.gameObject().path();
                const bool ours = std::any_of(all.begin(), all.end(), [&](const auto& p) {
                    return path == p.first || path.rfind(p.first + "/", 0) == 0;
                });
                if (!ours || !dynamic_cast<Selectable*>(&w) || !w.gameObject().activeInHierarchy()) return;
                ++controls;
                std::string why;
                EXPECT_TRUE(engine_->ui().locate(path, why)) << path << ": " << why;
            });
        EXPECT_GE(controls, 15);
    }
};

TEST_F(TuningLayoutTest, EveryPanelLiesOnTheScreenClearOfTheOthersAndTakesClicks) {
    const Vec2 screens[] = {{540, 960}, {960, 540}, {1280, 720}};
    for (Vec2 s : screens)
        for (bool leftHanded : {false, true}) {
            SCOPED_TRACE(toText(int(s.x)) + "x" + toText(int(s.y)) + (leftHanded ? ", left-handed" : ""));
            ASSERT_NO_FATAL_FAILURE(enter(s, leftHanded));
            check();
            // Being the goalkeeper brings his step buttons in for the automatic shot's.
            clicks({"KeeperPanels/Panels/Box/BeKeeper"});
            ASSERT_TRUE(shown("KeeperPanels/Panels/MoveLeft"));
            ASSERT_FALSE(shown("KeeperPanels/Panels/Shoot"));
            check();
        }
}

// Left-handed, the panels change sides, but in each row the caption still comes before its value
// and the value before its control.
TEST_F(TuningLayoutTest, ThePanelsRowsReadInOrderLeftHanded) {
    const std::pair<const char*, const char*> order[] = {
        {"ShotPanels/Panels/Shot/SpeedCaption", "ShotPanels/Panels/Shot/SpeedLabel"},
        {"ShotPanels/Panels/Shot/LimitCaption", "ShotPanels/Panels/Shot/LimitLabel"},
        {"ShotPanels/Panels/Shooter/SideCaption", "ShotPanels/Panels/Shooter/Side"},
        {"ShotPanels/Panels/Shooter/CurveLevelCaption", "ShotPanels/Panels/Shooter/CurveLevel"},
        {"ShotPanels/Panels/Shooter/YMiddleCaption", "ShotPanels/Panels/Shooter/YMiddle"},
        {"ShotPanels/Panels/Shooter/YMiddle", "ShotPanels/Panels/Shooter/YMiddleSlider"},
    };
    for (Vec2 s : {Vec2(540, 960), Vec2(960, 540)}) {
        SCOPED_TRACE(toText(int(s.x)) + "x" + toText(int(s.y)));
        ASSERT_NO_FATAL_FAILURE(enter(s, true));
        const float width = engine_->ui().screenSize().x;
        EXPECT_LT(rect(*engine_->find("ShotPanels/Panels/Shot")).max.x, width / 2) << "it changed sides";
        for (const auto& [left, right] : order)
            EXPECT_LE(rect(*engine_->find(left)).max.x, rect(*engine_->find(right)).min.x + 0.01f)
                << left << " before " << right;
    }
}

} // namespace
} // namespace topbin::test
