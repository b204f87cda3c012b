// The player's look on the UI: mirrored sides for a left hand, and larger type that stays inside
// its rectangles.

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "game/GameComponents.h"

#include "../support/EngineScript.h"
#include "../support/Take.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace topbin {
namespace {

// Presses on the buttons call Heard.named(arg).
std::vector<std::string> gHeard;
struct Heard : Component {
    static void describe(Fields& f) { f.method("named", &Heard::named); }
    void named(std::string s) { gHeard.push_back(std::move(s)); }
};

// A back button in the bottom-left corner, a bar across the top with a badge at its right end, a
// row of two direction buttons that keeps its sides, and a canvas that is never mirrored.
constexpr const char* kScene = R"({"objects": [
  {"name": "Heard", "components": [{"type": "Heard"}]},
  {"name": "Ui", "components": [{"type": "Canvas", "referenceResolution": [540, 960]}], "children": [
    {"name": "Back", "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "offset": [14, 14], "size": [140, 56]},
      {"type": "Button", "label": "BACK", "onClick": {"call": "Heard.named", "arg": "back"}}]},
    {"name": "Bar", "components": [
      {"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "offset": [0, -6], "size": [-16, 60]}],
     "children": [
      {"name": "Badge", "components": [
        {"type": "UiRect", "anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "pivot": [1, 0.5], "offset": [-10, 0], "size": [170, 44]}]}]},
    {"name": "Dive", "components": [
      {"type": "UiRect", "anchorMin": [0, 0.5], "anchorMax": [1, 0.5], "size": [0, 80], "mirrorable": false}],
     "children": [
      {"name": "Left", "components": [
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0.3, 1], "size": [0, 0]},
        {"type": "Button", "label": "LEFT", "onClick": {"call": "Heard.named", "arg": "left"}}]}]}]},
  {"name": "Fixed", "components": [{"type": "Canvas", "referenceResolution": [540, 960], "mirrorable": false}], "children": [
    {"name": "Corner", "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "offset": [14, 200], "size": [100, 40]}]}]}
]})";

class UiLookTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerGameComponents();
        ComponentRegistry::instance().add<Heard>("Heard");
        gHeard.clear();
        Log::setEcho(false);
        engine_ = std::make_unique<Engine>(EngineConfig{540, 960});
    }
    void TearDown() override {
        engine_.reset();
        Log::setEcho(true);
    }
    void load(const std::string& text) {
        LoadResult r = loadSceneText(engine_->assets(), text, "look.json");
        ASSERT_TRUE(r.ok()) << r.error();
        engine_->adopt(r->roots);
    }
    ScreenRect rect(const std::string& path) {
        SceneObject* o = engine_->find(path);
        EXPECT_TRUE(o) << "no object " << path;
        Canvas* c = o ? Canvas::of(*o) : nullptr;
        auto r = c ? c->rectOf(*o, engine_->ui().screenSize()) : std::nullopt;
        EXPECT_TRUE(r) << path << " is not on a canvas";
        return r.value_or(ScreenRect{});
    }
    void script(const std::string& json) { test::playScript(*engine_, json); }
    void frames(int n) { test::runFrames(*engine_, n); }
    std::unique_ptr<Engine> engine_;
};

TEST_F(UiLookTest, MirroredSidesSwapWhatSitsAtASideAndKeepWhatOptsOut) {
    load(kScene);
    struct Case {
        const char* path;
        ScreenRect asWritten, mirrored;
    };
    const Case cases[] = {
        {"Ui/Back", {{14, 14}, {154, 70}}, {{386, 14}, {526, 70}}},
        // A bar stretched across the screen stays where it is; the badge at its end moves across.
        {"Ui/Bar", {{8, 894}, {532, 954}}, {{8, 894}, {532, 954}}},
        {"Ui/Bar/Badge", {{352, 902}, {522, 946}}, {{18, 902}, {188, 946}}},
        // A row that keeps its sides keeps them for what lies under it too.
        {"Ui/Dive/Left", {{0, 440}, {162, 520}}, {{0, 440}, {162, 520}}},
        {"Fixed/Corner", {{14, 200}, {114, 240}}, {{14, 200}, {114, 240}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rect(c.path), c.asWritten) << c.path;
    engine_->ui().setLook({.mirrored = true});
    for (const Case& c : cases)
        EXPECT_EQ(rect(c.path), c.mirrored) << c.path;
    engine_->ui().setLook({});
    for (const Case& c : cases)
        EXPECT_EQ(rect(c.path), c.asWritten) << "back as written: " << c.path;
}

// A press lands where the button is drawn: a finger at the button's old corner finds nothing, the
// mirrored corner presses it, and a click by name goes to where it now is.
TEST_F(UiLookTest, APressFindsAMirroredButtonWhereItIsDrawn) {
    load(kScene);
    engine_->ui().setLook({.mirrored = true});
    script(
        R"([{"t": 0.05, "pointer": "down", "x": 80, "y": 40}, {"t": 0.1, "pointer": "up", "x": 80, "y": 40},
               {"t": 0.2, "pointer": "down", "x": 456, "y": 40}, {"t": 0.25, "pointer": "up", "x": 456, "y": 40},
               {"t": 0.35, "click": "Ui/Back"}, {"t": 0.45, "click": "Ui/Dive/Left"}])");
    frames(40);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"back", "back", "left"}));
}

// Records each text call's size and rectangle; the estimate stands in for a font.
struct TextRecorder : UiPainter {
    struct Text {
        std::string text;
        float size;
        ScreenRect rect;
    };
    std::vector<Text> texts;
    void fillRect(const ScreenRect&, Color, float) override {}
    void strokeRect(const ScreenRect&, Color, float, float) override {}
    void image(const ScreenRect&, const std::string&, Color, float) override {}
    void fillCircle(Vec2, float, Color) override {}
    void fillTriangle(Vec2, Vec2, Vec2, Color) override {}
    void text(const ScreenRect& r, std::string_view t, float size, Color c, TextAnchor) override {
        if (c.a < 1) return; // the shadow
        texts.push_back({std::string(t), size, r});
    }
    float sizeOf(const std::string& t) const {
        for (const Text& x : texts)
            if (x.text == t) return x.size;
        ADD_FAILURE() << "no text " << t;
        return 0;
    }
};

// Each label written at 20: a roomy one grows by the whole scale, a long one only as far as its
// width allows, two lines as far as their height allows, and one that already overflows keeps its
// size. A button's label stays inside its face.
TEST_F(UiLookTest, LargerTextGrowsAsFarAsItsRectangleAllowsAndNeverShrinks) {
    load(
        R"({"objects": [{"name": "Ui", "components": [{"type": "Canvas", "referenceResolution": [540, 960]}], "children": [
      {"name": "Roomy", "components": [{"type": "UiRect", "size": [400, 100], "offset": [0, 300]},
                                       {"type": "TextLabel", "text": "GOAL", "fontSize": 20}]},
      {"name": "Long", "components": [{"type": "UiRect", "size": [240, 100], "offset": [0, 150]},
                                      {"type": "TextLabel", "text": "ABCDEFGHIJKLMNOPQRST", "fontSize": 20}]},
      {"name": "Lines", "components": [{"type": "UiRect", "size": [400, 50]},
                                       {"type": "TextLabel", "text": "ONE\nTWO", "fontSize": 20}]},
      {"name": "Over", "components": [{"type": "UiRect", "size": [60, 100], "offset": [0, -150]},
                                      {"type": "TextLabel", "text": "TOO LONG HERE", "fontSize": 20}]},
      {"name": "Button", "components": [{"type": "UiRect", "size": [200, 60], "offset": [0, -300]},
                                        {"type": "Button", "label": "SETTINGS", "fontSize": 20}]}]}]})");
    struct Case {
        float scale;
        float roomy, longOne, lines, over;
    };
    // Long: 20 glyphs of 0.6 em in 240 pixels fit at 20; two lines in 50 fit at 25.
    const Case cases[] = {
        {1, 20, 20, 20, 20}, {1.25f, 25, 20, 25, 20}, {1.5f, 30, 20, 25, 20}, {0.5f, 20, 20, 20, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        engine_->ui().setLook({.textScale = c.scale});
        TextRecorder p;
        engine_->ui().paintAll(p, engine_->ui().screenSize());
        EXPECT_FLOAT_EQ(p.sizeOf("GOAL"), c.roomy);
        EXPECT_FLOAT_EQ(p.sizeOf("ABCDEFGHIJKLMNOPQRST"), c.longOne);
        EXPECT_FLOAT_EQ(p.sizeOf("ONE\nTWO"), c.lines);
        EXPECT_FLOAT_EQ(p.sizeOf("TOO LONG HERE"), c.over);
        for (const TextRecorder::Text& t : p.texts) {
            if (t.text != "SETTINGS") continue;
            EXPECT_GE(t.size, 20 * std::max(c.scale, 1.0f) * 0.99f);
            EXPECT_LE(UiPainter::estimatedTextWidth(t.text, t.size), t.rect.width());
            EXPECT_LE(t.size, t.rect.height());
        }
    }
}

} // namespace
} // namespace topbin
