// The scroll view headless: what of its content is drawn and pressed, drags that begin on a
// button inside it, and the wheel, all through the player's own input path.

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiSystem.h"

#include "../support/EngineScript.h"
#include "../support/Take.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace topbin {
namespace {

// Kept outside the component because the scene loader creates the Picker and the engine owns it.
// The list outlives an engine, so SetUp() and the drag cases clear it themselves. It grows by one
// entry per press, in press order, so a doubled press would show as two entries.
std::vector<int> gPicked;

struct Picker : Component {
    void pick(int i) { gPicked.push_back(i); }
    // Gives the method the name that "Picker.pick" in the scene's onClick refers to. Renaming it
    // means changing that string in listScene() too.
    static void describe(Fields& f) { f.method("pick", &Picker::pick); }
};

// A 400x400 window (x 70..470, y 280..680 on the 540x960 screen) onto a 400x1200 column of twelve
// 100-high buttons, "Item0" at the top: four show at a time, and it scrolls by up to 800.
std::string listScene() {
    std::string items;
    // Item i has its top at y 680 - 100 * i while the view is unscrolled. Item3 spans 380 down to
    // 280 and just fits, while Item4 starts exactly at the window's lower edge and is wholly
    // outside.
    for (int i = 0; i < 12; ++i)
        items += std::string(i ? "," : "") + R"({"name": "Item)" + std::to_string(i) +
                 R"(", "components": [{"type": "UiRect", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
                   "pivot": [0.5, 1], "offset": [0, )" +
                 std::to_string(-100 * i) + R"(], "size": [400, 100]},
                   {"type": "Button", "label": "N)" +
                 std::to_string(i) + R"(", "onClick": {"call": "Picker.pick", "arg": )" + std::to_string(i) +
                 "}}]}";
    // The reference resolution equals the engine's 540x960, so one scene unit is one screen pixel
    // and the tests can give pointer positions in plain pixels. The tests find objects by these
    // nested names, and the scroll view finds its content the same way.
    return R"({"objects": [{"name": "Picker", "components": [{"type": "Picker"}]},
      {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [540, 960]}], "children": [
        {"name": "List", "components": [{"type": "UiRect", "size": [400, 400]},
                                        {"type": "ScrollView", "content": "Canvas/List/Content#UiRect"}],
         "children": [{"name": "Content", "components": [{"type": "UiRect", "anchorMin": [0.5, 1],
           "anchorMax": [0.5, 1], "pivot": [0.5, 1], "size": [400, 1200]}], "children": [)" +
           items + "]}]}]}]}";
}

struct TextPainter : UiPainter {
    std::vector<std::string> texts;
    int clips = 0;
    void fillRect(const ScreenRect&, Color, float) override {}
    void strokeRect(const ScreenRect&, Color, float, float) override {}
    void image(const ScreenRect&, const std::string&, Color, float) override {}
    void fillCircle(Vec2, float, Color) override {}
    void fillTriangle(Vec2, Vec2, Vec2, Color) override {}
    void text(const ScreenRect&, std::string_view t, float, Color, TextAnchor) override {
        // Equal texts painted one right after the other count once, so a label drawn in several
        // passes gives one entry. A repeat with another text in between is kept.
        if (texts.empty() || texts.back() != t) texts.emplace_back(t);
    }
    void setClip(const ScreenRect&) override { ++clips; }
};

class ScrollViewTest : public ::testing::Test {
protected:
    // Picker must be registered before fresh(), since the scene names it as a component type.
    // Capture starts earlier too, so lines logged while loading are kept.
    void SetUp() override {
        ComponentRegistry::instance().add<Picker>("Picker");
        gPicked.clear();
        Log::setEcho(false);
        Log::beginCapture();
        fresh();
    }
    /// A new engine with the list scene, one frame in.
    void fresh() {
        // Destroys the old engine before the new one is built. The assignment below would by
        // itself construct the new one first, and two would briefly exist together.
        engine_.reset();
        engine_ = std::make_unique<Engine>(EngineConfig{540, 960});
        LoadResult r = loadSceneText(engine_->assets(), listScene(), "list.json");
        ASSERT_TRUE(r.ok()) << r.error();
        engine_->adopt(r->roots);
        frames(1);
    }
    void TearDown() override {
        engine_.reset();
        Log::endCapture();
        Log::setEcho(true);
    }
    void script(const std::string& json) { test::playScript(*engine_, json); }
    void frames(int n) { test::runFrames(*engine_, n); }
    /// Frames until the one whose input holds what is due at real time `t` has run.
    void until(double t) {
        // The time is tested before each frame, so a `t` already reached runs nothing. Stopping at
        // the first frame that reaches `t` matters to the wheel test, which reads that frame's
        // scroll delta.
        while (engine_->time().realTimeAsDouble() < t)
            frames(1);
    }
    // Looked up on each call, because fresh() replaces the engine and a reference kept across it
    // would dangle.
    ScrollView& view() { return *engine_->find("Canvas/List")->getComponent<ScrollView>(); }
    // Paints the current state into a throwaway painter without running a frame. Only labels
    // starting with N are kept, in paint order, so item labels must keep that prefix.
    std::vector<std::string> drawn() {
        TextPainter p;
        engine_->ui().paintAll(p, engine_->ui().screenSize());
        std::erase_if(p.texts, [](const std::string& t) { return t.empty() || t[0] != 'N'; });
        return p.texts;
    }
    // Searches everything captured since SetUp(), as fresh() does not restart the capture.
    bool logged(const std::string& part) const {
        const auto& lines = Log::captured();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    std::unique_ptr<Engine> engine_;
};

TEST_F(ScrollViewTest, OnlyWhatLiesInTheWindowIsDrawnOrPressed) {
    EXPECT_EQ(drawn(), (std::vector<std::string>{"N0", "N1", "N2", "N3"}));
    script(R"([{"t": 0.1, "click": "Canvas/List/Content/Item3"},
               {"t": 0.2, "click": "Canvas/List/Content/Item4"}])");
    frames(20);
    EXPECT_EQ(gPicked, std::vector<int>{3});
    EXPECT_TRUE(logged("cannot click \"Canvas/List/Content/Item4\""))
        << "the button below the window is out of reach";
}

struct DragCase {
    const char* name;
    float up;     ///< pixels the press moves up from Item0's centre
    float scroll; ///< scroll after it
    std::vector<int> picked;
};

TEST_F(ScrollViewTest, APressThatMovesPastTheSlopScrollsInsteadOfPressing) {
    const DragCase cases[] = {
        {"a jitter under the slop is still a press", 6, 0, {0}},
        {"a drag scrolls and the button stays quiet", 300, 300, {}},
        {"a drag down at the top stays at the top", -300, 0, {}},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an unscrolled view, as its press is meant to land on Item0 at y 630.
        fresh();
        gPicked.clear();
        const std::string y0 = "630", y1 = std::to_string(630 + c.up);
        script(R"([{"t": 0.1, "pointer": "down", "x": 270, "y": )" + y0 + R"(},
                   {"t": 0.15, "pointer": "move", "x": 270, "y": )" +
               std::to_string(630 + c.up / 2) + R"(},
                   {"t": 0.2, "pointer": "move", "x": 270, "y": )" +
               y1 + R"(},
                   {"t": 0.3, "pointer": "up", "x": 270, "y": )" +
               y1 + "}]");
        frames(30);
        // The content follows the pointer one to one: 930 - 630 gives exactly 300, with nothing
        // taken off for the slop. The downward case would give -300 and is held at 0.
        EXPECT_EQ(view().scroll().y, c.scroll);
        EXPECT_EQ(gPicked, c.picked);
    }
}

TEST_F(ScrollViewTest, ADraggedViewBringsLaterButtonsIntoReachAndSight) {
    // The pointer ends at y 930, well above the window's top edge of 680, and the drag still
    // counts in full. Item4 then spans 480 to 580 and can be clicked, while Item0 spans 880 to
    // 980.
    script(R"([{"t": 0.1, "pointer": "down", "x": 270, "y": 630},
               {"t": 0.2, "pointer": "move", "x": 270, "y": 930},
               {"t": 0.3, "pointer": "up", "x": 270, "y": 930},
               {"t": 0.4, "click": "Canvas/List/Content/Item4"},
               {"t": 0.5, "click": "Canvas/List/Content/Item0"}])");
    frames(40);
    EXPECT_EQ(gPicked, std::vector<int>{4}) << "Item0 has gone above the window";
    EXPECT_EQ(drawn(), (std::vector<std::string>{"N3", "N4", "N5", "N6"}));
}

TEST_F(ScrollViewTest, TheWheelScrollsTheViewUnderTheMouseWithinTheContent) {
    script(R"([{"t": 0.105, "wheel": -2, "x": 270, "y": 480},
               {"t": 0.205, "wheel": -2, "x": 270, "y": 900},
               {"t": 0.305, "wheel": -50, "x": 270, "y": 480}])");
    until(0.105);
    // One notch is worth 120 pixels here.
    EXPECT_EQ(view().scroll().y, 240) << "two notches towards the user show what lies below";
    EXPECT_EQ(engine_->input().mouseScrollDelta(), Vec2(0)) << "the view took them";
    until(0.205);
    EXPECT_EQ(view().scroll().y, 240) << "a wheel off the view does not scroll it";
    EXPECT_EQ(engine_->input().mouseScrollDelta(), Vec2(0, -2)) << "the game hears a wheel the UI left";
    until(0.305);
    // Fifty more notches would reach 240 + 6000, so the scroll stops at content height less window
    // height, 1200 - 400.
    EXPECT_EQ(view().scroll().y, 800);
    script(R"([{"t": 0.405, "wheel": 99, "x": 100, "y": 300}])");
    until(0.405);
    EXPECT_EQ(view().scroll().y, 0);
}

TEST_F(ScrollViewTest, TheScrollStaysInsideTheContentWhenTheScreenTurns) {
    view().scrollTo({0, 800}, engine_->ui().screenSize());
    engine_->screen().setSize(960, 540);
    engine_->input().setScreenSize({960, 540});
    frames(1);
    // Landscape: the same 400 window (the reference turns, the scale stays 1), so the range holds.
    EXPECT_EQ(view().scroll().y, 800);
    // The range shrinks to 1200 - 1000, and the next frame pulls the scroll back from 800 to 200.
    engine_->find("Canvas/List")->getComponent<UiRect>()->size = {400, 1000};
    frames(1);
    EXPECT_EQ(view().scroll().y, 200) << "a taller window has less to scroll";
}

} // namespace
} // namespace topbin
