// The duel's screen as the player sees it after a kick: "Save this shot" clear of every other
// control, and the board's rows in reading order, in portrait and landscape, as written and
// left-handed.

#include "GameSceneFixture.h"

#include "engine/record/SessionRecorder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"

#include <string>
#include <vector>

namespace topbin::test {
namespace {

constexpr const char* kSave = "SaveShot/Save";

class DuelLayoutTest : public GameScene {
protected:
    void TearDown() override {
        recorder_.reset();
        GameScene::TearDown();
    }
    /// The duel against the computer on a screen of that size, kept for a replay as a window's
    /// session is (only such a session offers to save a shot).
    void enter(Vec2 screen, bool leftHanded) {
        recorder_.reset();
        engine_.reset(); // before its store goes
        store_ = PrefsStore::inMemory();
        store_->setInt(keys::kLeftHanded, leftHanded ? 1 : 0);
        startEngine(screen);
        recorder_ = std::make_unique<SessionRecorder>(SessionRecord{});
        recorder_->attach(*engine_);
        std::string error;
        ASSERT_TRUE(take(engine_->scenes().loadNow("Duel"), error)) << error;
        frames(1);
        clicks({"DuelPlayers/Choice/Card/Computer"});
    }
    /// A flick up the middle of the screen, and frames until its result.
    void kick() {
        const Vec2 s = engine_->ui().screenSize();
        const double t = now() + 0.1;
        auto at = [&](double dt, const char* kind, float fy) {
            return R"({"t": )" + toText(t + dt) + R"(, "pointer": ")" + kind + R"(", "x": )" +
                   toText(s.x * 0.5f) + R"(, "y": )" + toText(s.y * fy) + "}";
        };
        const std::string json = "[" + at(0, "down", 0.12f) + "," + at(0.03, "move", 0.2f) + "," +
                                 at(0.06, "move", 0.3f) + "," + at(0.09, "up", 0.42f) + "]";
        script(json.c_str());
        for (int i = 0; i < 600 && !shown(kSave); ++i)
            frames(1);
    }
    ScreenRect rect(const std::string& path) {
        SceneObject* o = engine_->find(path);
        EXPECT_TRUE(o) << "no object " << path;
        auto r = o ? Canvas::of(*o)->rectOf(*o, engine_->ui().screenSize()) : std::nullopt;
        return r.value_or(ScreenRect{});
    }
    std::unique_ptr<SessionRecorder> recorder_;
};

struct Screen {
    Vec2 size;
    bool leftHanded;
};
const Screen kScreens[] = {
    {{540, 960}, false}, {{540, 960}, true}, {{960, 540}, false}, {{960, 540}, true}, {{1280, 720}, false}};

std::string named(const Screen& s) {
    return toText(int(s.size.x)) + "x" + toText(int(s.size.y)) + (s.leftHanded ? ", left-handed" : "");
}

// Every control showing (a button, a switch, a slider) and every strip it stands on, apart from a
// cover over the whole screen: the button to save the shot overlaps none of them, and nothing
// covers it from a click.
TEST_F(DuelLayoutTest, SaveThisShotSitsClearOfEveryOtherControl) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(named(s));
        ASSERT_NO_FATAL_FAILURE(enter(s.size, s.leftHanded));
        kick();
        ASSERT_TRUE(shown(kSave)) << "a result offers to save the shot";
        const ScreenRect save = rect(kSave);
        const Vec2 screen = engine_->ui().screenSize();
        int looked = 0;
        for (Canvas* canvas : engine_->ui().canvases())
            canvas->forEachWidget(screen, [&](Widget& w, const WidgetView& view) {
                const std::string path = w.gameObject().path();
                if (path == kSave || path.rfind(std::string(kSave) + "/", 0) == 0) return;
                if (!w.takesPointer() && !dynamic_cast<Panel*>(&w)) return;
                if (view.rect.width() >= screen.x && view.rect.height() >= screen.y) return;
                ++looked;
                EXPECT_FALSE(save.overlaps(view.rect)) << "over " << path;
            });
        EXPECT_GT(looked, 3) << "the board's strips and buttons were looked at";
        EXPECT_GE(save.min.x, 0);
        EXPECT_LE(save.max.x, screen.x);
        EXPECT_GE(save.min.y, 0);
        EXPECT_LE(save.max.y, screen.y);
        std::string why;
        EXPECT_TRUE(engine_->ui().locate(kSave, why)) << "a click would not reach it: " << why;
    }
}

// Each pair reads left to right, left-handed as written.
TEST_F(DuelLayoutTest, TheBoardsRowsKeepTheirReadingOrderLeftHanded) {
    const std::pair<const char*, const char*> order[] = {
        {"DuelHud/Board/You", "DuelHud/Board/Turn"},       {"DuelHud/Board/Turn", "DuelHud/Board/Shooter"},
        {"DuelHud/Level/Caption", "DuelHud/Level/Value"},  {"DuelHud/Level/Value", "DuelHud/Level/Slider"},
        {"DuelHud/Level/Slider", "DuelHud/Level/Restart"},
    };
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(named(s));
        ASSERT_NO_FATAL_FAILURE(enter(s.size, s.leftHanded));
        for (const auto& [left, right] : order)
            EXPECT_LE(rect(left).max.x, rect(right).min.x + 0.01f) << left << " before " << right;
    }
}

} // namespace
} // namespace topbin::test
