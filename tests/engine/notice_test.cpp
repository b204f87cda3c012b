// The notice that saved progress cannot be kept: shown once per session, over every canvas,
// readable, gone after a while, and never in the way of a press.

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Notice.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace topbin {
namespace {

namespace fs = std::filesystem;

// Runs a whole engine frame by frame against a preferences store that works, has no file, or is
// locked by a second connection, and checks when the notice appears, what it says and when it
// goes. The fixture loads a small HUD and captures the log, so a notice can be seen both as an
// object in the scene and as a logged line. TextPainter drops shapes and keeps strings in painting
// order, which shows what lies on top. The test owns the store and the engine gets a raw pointer,
// so the store is uninstalled before it is destroyed.
struct TextPainter : UiPainter {
    std::vector<std::string> texts;
    void fillRect(const ScreenRect&, Color, float) override {}
    void strokeRect(const ScreenRect&, Color, float, float) override {}
    void image(const ScreenRect&, const std::string&, Color, float) override {}
    void fillCircle(Vec2, float, Color) override {}
    void fillTriangle(Vec2, Vec2, Vec2, Color) override {}
    void text(const ScreenRect&, std::string_view t, float, Color, TextAnchor) override {
        if (texts.empty() || texts.back() != t) texts.emplace_back(t); // a shadow repeats its text
    }
};

class NoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's in place, so it needs this writable string,
        // which afterwards holds the real path.
        std::string pattern = (fs::temp_directory_path() / "topbin-notice-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        Log::setEcho(false);
        Log::beginCapture();
        engine_ = std::make_unique<Engine>(EngineConfig{540, 960});
        // A HUD whose button covers the screen, under where the notice shows.
        LoadResult r = loadSceneText(engine_->assets(), R"({"objects": [
            {"name": "Hud", "components": [{"type": "Canvas", "sortOrder": 5}], "children": [
              {"name": "Everywhere", "components": [{"type": "Button"}]},
              {"name": "Score", "components": [{"type": "TextLabel", "text": "SCORE 0"}]}]}]})",
                                     "hud.json");
        ASSERT_TRUE(r.ok()) << r.error();
        engine_->adopt(r->roots);
    }
    void TearDown() override {
        engine_->prefs().install(nullptr);
        engine_.reset();
        Log::endCapture();
        Log::setEcho(true);
        fs::remove_all(dir_);
    }
    // Counts from the start of the capture, so callers compare with an earlier count. rfind with
    // position 0 can match at the start of a line alone; the word further along does not count.
    int noticesLogged() const {
        const auto& lines = Log::captured();
        return int(std::count_if(lines.begin(), lines.end(),
                                 [](const std::string& l) { return l.rfind("notice: ", 0) == 0; }));
    }
    std::string dir_;
    std::unique_ptr<Engine> engine_;
};

TEST_F(NoticeTest, APlayerIsToldOnceWhenProgressCannotBeSavedAndThePressesGoOn) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<PrefsStore>(const std::string& dir)> open;
        /// Runs once the store is installed and a frame has passed; returns what to undo later.
        std::function<sqlite3*(const std::string& path)> after;
        int firstNoticeFrame; ///< 0: none
        const char* reason;   ///< the notice's second line
    };
    // For cases with no lock to take. The null it returns goes to sqlite3_close later, which
    // accepts null and does nothing.
    auto nothing = [](const std::string&) -> sqlite3* { return nullptr; };
    const Case cases[] = {
        {"saves", [](auto& d) { return PrefsStore::open(d + "/prefs.db"); }, nothing, 0, ""},
        {"no place for the file", [](auto&) { return PrefsStore::open(""); }, nothing, 1,
         "There is no folder to keep it in"},
        {"locked after a good start", [](auto& d) { return PrefsStore::open(d + "/prefs.db"); },
         [](const std::string& path) {
             sqlite3* other = nullptr;
             sqlite3_open(path.c_str(), &other);
             // BEGIN IMMEDIATE takes the write lock at once, without writing anything. The lock
             // lasts while this connection stays open, so the handle is returned and closed after
             // the checks.
             sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
             return other;
         },
         2, "Another program is using the save file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder; without this a case would open the file its predecessor
        // wrote.
        fs::remove_all(dir_ + "/prefs.db");
        auto store = c.open(dir_);
        engine_->prefs().install(store.get());
        const int before = noticesLogged();
        sqlite3* held = nullptr;
        int shownAt = 0;
        // Progress written every frame: one notice, however many commits fail.
        for (int frame = 1; frame <= 120; ++frame) {
            // Runs before the first write, so in the locked case frame 1 is a good start and the
            // commit of frame 2 is the first to fail.
            if (frame == 2) held = c.after(dir_ + "/prefs.db");
            if (frame >= 2) engine_->prefs().setInt("score", frame);
            engine_->frame(1.0 / 60);
            SceneObject* notice = engine_->find(Notice::kObjectName);
            // Keeps the first frame alone; 0 means the notice was not seen in these two seconds.
            if (!shownAt && notice && notice->activeInHierarchy()) shownAt = frame;
        }
        EXPECT_EQ(shownAt, c.firstNoticeFrame);
        EXPECT_EQ(noticesLogged() - before, c.firstNoticeFrame ? 1 : 0);
        if (c.firstNoticeFrame) {
            // Over the HUD, in two lines: what happens and why.
            TextPainter painter;
            // The notice must still be up after the 120 frames, so this relies on Notice::kSeconds
            // being longer than two seconds.
            engine_->ui().paintAll(painter, engine_->ui().screenSize());
            ASSERT_FALSE(painter.texts.empty());
            // The last text painted lies on top, and the first lies lowest.
            EXPECT_EQ(painter.texts.back(),
                      std::string("Progress will not be saved this session\n") + c.reason);
            EXPECT_EQ(painter.texts.front(), "SCORE 0");
            // The HUD's button still takes a press where the notice lies.
            std::string why;
            EXPECT_TRUE(engine_->ui().locate("Hud/Everywhere", why)) << why;
            // Gone after its seconds of real time, and not shown again.
            for (int frame = 0; frame < int(Notice::kSeconds * 60); ++frame) {
                engine_->prefs().setInt("score", frame);
                engine_->frame(1.0 / 60);
            }
            EXPECT_FALSE(engine_->find(Notice::kObjectName)->activeInHierarchy());
            EXPECT_EQ(noticesLogged() - before, 1);
        }
        // Closing the connection rolls back its open transaction and so frees the file for the
        // next case.
        sqlite3_close(held);
        engine_->prefs().install(nullptr);
        // The next case runs on the same engine; a notice still up would be taken for its own at
        // frame 1.
        if (SceneObject* notice = engine_->find(Notice::kObjectName)) notice->setActive(false);
        store->discardPending();
    }
}

TEST_F(NoticeTest, ANewNoticeReplacesTheOneShowing) {
    Notice::show(*engine_, "first");
    engine_->frame(1.0 / 60);
    Notice::show(*engine_, "second\nline", 1);
    std::vector<SceneObject*> roots;
    // Goes through all objects because find would give a single one and hide a duplicate.
    for (const auto& o : engine_->objects())
        if (o->name() == Notice::kObjectName) roots.push_back(o.get());
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0]->getComponentInChildren<TextLabel>()->text, "second\nline");
    // The log keeps a notice on one line: the line break in the text becomes ": ".
    EXPECT_NE(std::find(Log::captured().begin(), Log::captured().end(), "notice: second: line"),
              Log::captured().end());
    // 61 frames of 1/60 s run just past the one second asked for, which leaves a frame for
    // rounding.
    for (int frame = 0; frame < 61; ++frame)
        engine_->frame(1.0 / 60);
    EXPECT_FALSE(roots[0]->activeInHierarchy());
}

} // namespace
} // namespace topbin
