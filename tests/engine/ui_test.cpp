// UI widgets headless: bindings from scene files, layout on portrait and landscape screens,
// presses and what they reach, and the scoreboard template.

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/input/ScriptedInput.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiPointer.h"
#include "engine/ui/UiSystem.h"
#include "game/GameComponents.h"

#include "../support/EngineScript.h"
#include "../support/Take.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace topbin {
namespace {

// Shared by the Receiver and Ticker handlers and by the shortcut lambda in the scripted test, so
// one list holds calls from different objects in the order they ran. It outlives each test, which
// is why SetUp clears it, and tests clear it again wherever they want to look at later calls
// alone.
std::vector<std::string> gHeard;

// Handlers of every argument kind; each call is heard as "<object> <what>".
struct Receiver : Component {
    void open(std::string what) { heard("open " + what); }
    // Goes through toText rather than std::to_string, so a float 2 is heard as "speed 2" and 0.5
    // as "speed 0.5". The expected strings in the tests depend on that short form.
    void setSpeed(float v) { heard("speed " + toText(v)); }
    void setFlag(bool v) { heard(std::string("flag ") + (v ? "true" : "false")); }
    void setLevel(int v) { heard("level " + toText(v)); }
    // Takes no argument, so a binding to it drops the widget's value: a Toggle flip bound here is
    // heard as a bare "ping". The loader refuses an explicit "arg" for it.
    void ping() { heard("ping"); }
    // The object's name leads each entry, so a test with several receivers can tell which one
    // answered, as in "First ping" against "Second ping".
    void heard(const std::string& what) { gHeard.push_back(gameObject().name() + " " + what); }
    // The order of registration is visible: the load error for an unknown method lists "open,
    // setSpeed, setFlag, setLevel, ping" in this order, so adding or moving a method changes the
    // text the malformed binding test expects.
    static void describe(Fields& f) {
        f.method("open", &Receiver::open);
        f.method("setSpeed", &Receiver::setSpeed);
        f.method("setFlag", &Receiver::setFlag);
        f.method("setLevel", &Receiver::setLevel);
        f.method("ping", &Receiver::ping);
    }
};

// Counts its updates and notes what the game's side of the input showed in each frame; its
// handler notes how many updates had run when it was called.
struct Ticker : Component {
    // For an object loaded before the first frame this equals the number of the frame being run,
    // counted from 1, so tests read it as a frame number.
    int ticks = 0;
    std::vector<std::string> seen; ///< "<tick> <what>" for every press, release or key the game saw
    void update() override {
        // Counted before anything is noted, so an event seen in the first update is written as
        // tick 1, not 0.
        ++ticks;
        auto note = [&](const char* what) { seen.push_back(std::to_string(ticks) + " " + what); };
        // Polls the game's view of the input, not the UI's. A press that a widget has taken must
        // leave no entry here, and the tests use that to show which side received it.
        if (input().getMouseButtonDown(0)) note("down");
        if (input().getMouseButtonUp(0)) note("up");
        if (input().getKeyDown(Key::F1)) note("F1 down");
        if (input().getKeyUp(Key::F1)) note("F1 up");
    }
    // As a click handler it tells when in the frame it ran: called after the updates of frame 3 it
    // says "ticks 3", called before them it would say "ticks 2".
    void note() { gHeard.push_back(gameObject().name() + " ticks " + std::to_string(ticks)); }
    static void describe(Fields& f) { f.method("note", &Ticker::note); }
};

class UiTest : public ::testing::Test {
protected:
    // Puts the component types in the registry before any scene text is parsed, because the loader
    // resolves both "type" entries and "Class.Method" bindings by name and reports unknown ones as
    // errors.
    void SetUp() override {
        ComponentRegistry::instance().add<Receiver>("Receiver");
        ComponentRegistry::instance().add<Ticker>("Ticker");
        gHeard.clear();
        Log::setEcho(false);
        // Capture begins before the engine is built, so a warning logged during construction would
        // also show up in the tests that expect an empty log.
        Log::beginCapture();
        // The window is half the 1080x1920 reference, so one reference unit is half a pixel. A
        // size of [400, 160] in the scenes below therefore covers 200x80 pixels.
        engine_ = std::make_unique<Engine>(EngineConfig{540, 960});
    }
    void TearDown() override {
        // The pointer belongs to the engine's UI, so it has to be reset while the engine still
        // exists. The engine goes next, with the log still captured, and echo comes back last.
        pointer().reset();
        engine_.reset();
        Log::endCapture();
        Log::setEcho(true);
    }

    /// Loads the objects (the inside of a scene's "objects" array) and makes them live.
    LoadResult load(const std::string& objects) {
        // The name "ui.json" stands in for a file and becomes the start of each load error, which
        // the malformed binding test compares in full.
        LoadResult r = loadSceneText(engine_->assets(), "{\"objects\": [" + objects + "]}", "ui.json");
        // Only a successful load is adopted. After a failed one the engine's scene is untouched
        // and the caller still holds the result, which the malformed binding test passes to
        // discardLoad.
        if (r.ok()) engine_->adopt(r->roots);
        return r;
    }
    // For scenes that must load. ASSERT_TRUE returns from this helper only, so the calling test
    // records the failure but carries on with its next line.
    void loadOk(const std::string& objects) {
        LoadResult r = load(objects);
        ASSERT_TRUE(r.ok()) << r.error();
    }
    // Finds a component by object path. It returns a reference, so there is no null to hand back:
    // a missing object is recorded as a failure with its path, and then a missing component, which
    // includes that case, throws and ends the test.
    template <class T> T& get(const std::string& path) {
        SceneObject* o = engine_->find(path);
        if (!o) ADD_FAILURE() << "no object " << path;
        T* t = o ? o->getComponent<T>() : nullptr;
        if (!t) throw std::runtime_error("no such component on " + path);
        return *t;
    }
    // The middle of the 540x960 window, which is where a UiRect given only a size lies in these
    // scenes.
    static Vec2 centre() { return {270, 480}; }
    /// The timeline drives the engine's input from now on (t is real time since the engine began).
    void script(const std::string& json) { test::playScript(*engine_, json); }
    void frames(int n) { test::runFrames(*engine_, n); }
    UiPointer& pointer() { return engine_->ui().pointer(); }

    std::unique_ptr<Engine> engine_;
};

// ---- bindings ----

struct BindingCase {
    const char* widget; ///< a component entry
    const char* use;    ///< click, toggle, slide (to 3/4), choose (option 2)
    // The calls expected in order. An empty list means that the click succeeds but reaches no
    // handler, as with a null binding.
    std::vector<std::string> heard;
};

// Runs each kind of widget against handlers of different argument types. A fixed "arg" wins over
// the widget's value, as when a Toggle sends "ismusic". Without one the value is converted to the
// handler's type: a Dropdown's index 2 arrives as int 2 or as float 2.
TEST_F(UiTest, BindingsPassTheirArgumentOrTheWidgetsValue) {
    const BindingCase cases[] = {
        {R"({"type": "Button", "onClick": {"call": "Receiver.open", "arg": "shop"}})",
         "click",
         {"Menu open shop"}},
        {R"({"type": "Button", "onClick": {"call": "Receiver.setSpeed", "arg": 2}})",
         "click",
         {"Menu speed 2"}},
        {R"({"type": "Button", "onClick": {"call": "Receiver.setSpeed", "arg": 0.5}})",
         "click",
         {"Menu speed 0.5"}},
        {R"({"type": "Button", "onClick": {"call": "Receiver.setFlag", "arg": false}})",
         "click",
         {"Menu flag false"}},
        {R"({"type": "Button", "onClick": {"call": "Receiver.setLevel", "arg": -3}})",
         "click",
         {"Menu level -3"}},
        {R"({"type": "Button", "onClick": [{"call": "Receiver.ping"}, {"call": "Receiver.open", "arg": "wheel"}]})",
         "click",
         {"Menu ping", "Menu open wheel"}},
        {R"({"type": "Button", "onClick": null})", "click", {}},
        {R"({"type": "Toggle", "onValueChanged": {"call": "Receiver.setFlag"}})",
         "toggle",
         {"Menu flag true"}},
        {R"({"type": "Toggle", "onValueChanged": {"call": "Receiver.open", "arg": "ismusic"}})",
         "toggle",
         {"Menu open ismusic"}},
        {R"({"type": "Toggle", "onValueChanged": {"call": "Receiver.ping"}})", "toggle", {"Menu ping"}},
        {R"({"type": "Slider", "onValueChanged": {"call": "Receiver.setSpeed"}})",
         "slide",
         {"Menu speed 0.75"}},
        // 7.5 to an int handler rounds, it does not truncate.
        {R"({"type": "Slider", "maxValue": 10, "onValueChanged": {"call": "Receiver.setLevel"}})",
         "slide",
         {"Menu level 8"}},
        {R"({"type": "Slider", "maxValue": 10, "wholeNumbers": true, "onValueChanged": {"call": "Receiver.setSpeed"}})",
         "slide",
         {"Menu speed 8"}},
        {R"({"type": "Dropdown", "options": ["a", "b", "c"], "onValueChanged": {"call": "Receiver.setLevel"}})",
         "choose",
         {"Menu level 2"}},
        {R"({"type": "Dropdown", "options": ["a", "b", "c"], "onValueChanged": {"call": "Receiver.setSpeed"}})",
         "choose",
         {"Menu speed 2"}},
    };
    // Each case loads its own small scene and destroys it at the end. Without destroyScene the
    // next "Canvas/W" lookup and the search for a live Receiver could still meet the objects of
    // the case before.
    for (const BindingCase& c : cases) {
        SCOPED_TRACE(c.widget);
        gHeard.clear();
        loadOk(std::string(R"({"name": "Menu", "components": [{"type": "Receiver"}]},
                               {"name": "Canvas", "components": [{"type": "Canvas"}],
                                "children": [{"name": "W", "components": [)") +
               c.widget + "]}]}");
        SceneObject& w = *engine_->find("Canvas/W");
        const std::string use = c.use;
        if (use == "click") {
            EXPECT_TRUE(w.getComponent<Button>()->click());
        }
        if (use == "toggle") {
            EXPECT_TRUE(w.getComponent<Toggle>()->press());
        }
        // Sets the position along the track, not the value: 0.75 of the default range is 0.75, and
        // of 0 to 10 it is 7.5, which the wholeNumbers slider turns into 8.
        if (use == "slide") w.getComponent<Slider>()->setNormalizedValue(0.75f);
        // Options are counted from 0, so 2 chooses the third one, "c".
        if (use == "choose") w.getComponent<Dropdown>()->setValue(2);
        EXPECT_EQ(gHeard, c.heard);
        // The streamed text is evaluated only when the expectation fails, that is when the log has
        // an entry, so front() is not reached on an empty list.
        EXPECT_TRUE(Log::captured().empty()) << Log::captured().front();
        engine_->destroyScene();
    }
}

// A binding with no target goes to the first live Receiver, here the root "First", which stands
// before Menu/Second in the scene. A target path skips that search and goes to the named object.
TEST_F(UiTest, TargetPathPicksTheObjectAndOtherwiseTheFirstLiveComponentAnswers) {
    loadOk(R"({"name": "First", "components": [{"type": "Receiver"}]},
              {"name": "Menu", "children": [{"name": "Second", "components": [{"type": "Receiver"}]}]},
              {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Any", "components": [{"type": "Button", "onClick": {"call": "Receiver.ping"}}]},
                {"name": "Aimed", "components": [{"type": "Button",
                  "onClick": {"call": "Receiver.ping", "target": "Menu/Second"}}]}]})");
    get<Button>("Canvas/Any").click();
    get<Button>("Canvas/Aimed").click();
    EXPECT_EQ(gHeard, (std::vector<std::string>{"First ping", "Second ping"}));

    // Looked up at every click: once the first is gone the next one answers.
    engine_->destroy(*engine_->find("First"));
    // One whole frame passes between the destroy and the click, so the second half checks the
    // lookup after the destroyed object has been through a frame.
    engine_->frame(1.0 / 60);
    gHeard.clear();
    get<Button>("Canvas/Any").click();
    EXPECT_EQ(gHeard, (std::vector<std::string>{"Second ping"}));
    EXPECT_TRUE(Log::captured().empty());
}

// The scene loads although no Receiver is in it, because the loader checks a binding against
// registered types and methods, not against live objects. A missing receiver only matters at the
// click, where it gives a warning instead of a call.
TEST_F(UiTest, AHandlerCreatedAfterTheUiAnswersOnceItExists) {
    loadOk(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Play", "components": [{"type": "Button", "onClick": {"call": "Receiver.ping"}}]}]})");
    Button& play = get<Button>("Canvas/Play");
    play.click();
    EXPECT_TRUE(gHeard.empty());
    ASSERT_EQ(Log::captured().size(), 1u);
    EXPECT_EQ(Log::captured()[0], "Button 'Canvas/Play' onClick: Receiver.ping: no live Receiver component");

    // No frame runs between adding the component and clicking, so a component created from code
    // must answer at once. The log still holds one entry afterwards, which shows that the second
    // click found its handler.
    engine_->createObject("Late").addComponent<Receiver>();
    play.click();
    EXPECT_EQ(gHeard, (std::vector<std::string>{"Late ping"}));
    EXPECT_EQ(Log::captured().size(), 1u);
}

// These calls are written straight into the button and so pass by the loader, which would refuse
// several of them. It is the click itself that has to report a bad method, type, target or
// argument.
TEST_F(UiTest, ACallThatCannotRunLogsOneWarningAndTheOthersStillRun) {
    struct Case {
        // The braces in the cases fill the component type, the method, the target path and the
        // argument, in that order. An empty target means that any live component of the type may
        // answer.
        UiCall call;
        std::string why;
    };
    const Case cases[] = {
        {{"Receiver", "nope", "", {}}, "Receiver has no method 'nope'"},
        {{"Ghost", "ping", "", {}}, "no component type 'Ghost'"},
        {{"Receiver", "ping", "Nowhere/Else", {}}, "no object 'Nowhere/Else'"},
        {{"Receiver", "ping", "Canvas", {}}, "object 'Canvas' has no Receiver component"},
        {{"Receiver", "open", "", MethodArg(3)}, "takes text, not 3"},
    };
    loadOk(R"({"name": "Menu", "components": [{"type": "Receiver"}]},
              {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "B", "components": [{"type": "Button"}]}]})");
    Button& b = get<Button>("Canvas/B");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        gHeard.clear();
        // Started afresh for each case so that exactly one warning is counted per case and index 0
        // is the warning just made.
        Log::beginCapture();
        // The failing call stands first on purpose: the ping behind it is heard only if the
        // failure does not stop the rest of the list.
        b.onClick.calls = {c.call, UiCall{"Receiver", "ping", "", {}}};
        // The result says that the button accepted the click, not that its calls worked, so it is
        // true even though the first call fails.
        EXPECT_TRUE(b.click());
        EXPECT_EQ(gHeard, (std::vector<std::string>{"Menu ping"}));
        ASSERT_EQ(Log::captured().size(), 1u);
        EXPECT_EQ(Log::captured()[0],
                  "Button 'Canvas/B' onClick: " + c.call.type + "." + c.call.method + ": " + c.why);
    }
}

// The loader finds these mistakes before any click. Each error carries the JSON path of the key at
// fault, such as "onClick/arg", or of the array element, as in "onClick/1" for the second call. A
// binding without "arg" is refused only if the widget's own value does not fit the handler.
TEST_F(UiTest, AMalformedBindingIsALoadErrorAtItsJsonPath) {
    struct Case {
        const char* widget;
        std::string error; ///< after "ui.json: /objects/0/components/0/"
    };
    const Case cases[] = {
        {R"({"type": "Button", "onClick": {"call": "Receiver"}})",
         "onClick/call: \"call\" must be \"Class.Method\", not 'Receiver'"},
        {R"({"type": "Button", "onClick": {"call": "Receiver.ping.now"}})",
         "onClick/call: \"call\" must be \"Class.Method\", not 'Receiver.ping.now'"},
        {R"({"type": "Button", "onClick": {"call": 7}})",
         "onClick/call: \"call\" must be a string \"Class.Method\""},
        {R"({"type": "Button", "onClick": {"arg": "shop"}})",
         "onClick: a binding needs \"call\": \"Class.Method\""},
        {R"({"type": "Button", "onClick": {"call": "Nobody.ping"}})",
         "onClick/call: unknown component type 'Nobody'"},
        {R"({"type": "Button", "onClick": {"call": "Receiver.pong"}})",
         "onClick/call: Receiver has no method 'pong' (it has open, setSpeed, setFlag, setLevel, ping)"},
        {R"({"type": "Button", "onClick": {"call": "Receiver.open", "arg": 3}})",
         "onClick/arg: Receiver.open takes text, not 3"},
        {R"({"type": "Button", "onClick": {"call": "Receiver.setLevel", "arg": 2.5}})",
         "onClick/arg: Receiver.setLevel takes a whole number, not 2.5"},
        {R"({"type": "Button", "onClick": {"call": "Receiver.setFlag", "arg": "yes"}})",
         "onClick/arg: Receiver.setFlag takes true or false, not text 'yes'"},
        {R"({"type": "Button", "onClick": {"call": "Receiver.ping", "arg": "x"}})",
         "onClick/arg: Receiver.ping takes no argument"},
        {R"({"type": "Button", "onClick": {"call": "Receiver.open", "arg": [1]}})",
         "onClick/arg: \"arg\" must be text, a number or true/false, not [1]"},
        {R"({"type": "Button", "onClick": {"call": "Receiver.open"}})",
         "onClick: Receiver.open takes text: give the call an \"arg\""},
        {R"({"type": "Toggle", "onValueChanged": {"call": "Receiver.setLevel"}})",
         "onValueChanged: Receiver.setLevel takes a whole number (this widget passes true or false): give "
         "the call "
         "an \"arg\""},
        {R"({"type": "Slider", "onValueChanged": {"call": "Receiver.setFlag"}})",
         "onValueChanged: Receiver.setFlag takes true or false (this widget passes a number): give the call "
         "an "
         "\"arg\""},
        {R"({"type": "Button", "onClick": {"call": "Receiver.ping", "targte": "Menu"}})",
         "onClick/targte: unknown key 'targte' in a binding (it takes \"call\", \"arg\" and \"target\")"},
        {R"({"type": "Button", "onClick": {"call": "Receiver.ping", "target": "Menu//Shop"}})",
         "onClick/target: \"target\" must be an object path such as \"Canvas/Shop\""},
        {R"({"type": "Button", "onClick": {"call": "Receiver.ping", "target": "Menu#Receiver"}})",
         "onClick/target: \"target\" must be an object path such as \"Canvas/Shop\""},
        {R"({"type": "Button", "onClick": "Receiver.ping"})",
         "onClick: expected a binding {\"call\": \"Class.Method\"}, an array of them, or null"},
        {R"({"type": "Button", "onClick": [{"call": "Receiver.ping"}, 3]})",
         "onClick/1: expected a binding {\"call\": \"Class.Method\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widget);
        // A single object with a single component, which is why each path starts with
        // /objects/0/components/0/. No Receiver object is present: the type and its methods are
        // looked up in the registry.
        LoadResult r = load(std::string(R"({"name": "W", "components": [)") + c.widget + "]}");
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.error(), "ui.json: /objects/0/components/0/" + c.error);
        // The result was not adopted by load(), so it is handed to discardLoad here before the
        // next case builds another.
        discardLoad(r);
    }
}

// ---- layout ----

TEST_F(UiTest, AnchorsPlaceRectanglesOnPortraitAndLandscapeScreens) {
    struct Case {
        const char* what;
        Vec2 screen;
        // Anchors and pivot are fractions, offset and size are reference units, and y grows
        // upwards. Size is added to the span between the anchors, so 0 fills the span and a
        // negative size leaves margins: 540 pixels wide with -48 at scale 0.5 gives 540 - 24 =
        // 516, from 12 to 528.
        Vec2 anchorMin, anchorMax, pivot, offset, size;
        ScreenRect expected;
    };
    // The first two screens give scale 0.5. The tall one gives 1, because its width ratio
    // 1080/1080 is smaller than its height ratio 2400/1920. The corner button on portrait shows
    // the steps: the anchor is (540, 0), the offset moves it by (-20, 20) to (520, 20), and with
    // the pivot at the bottom right the 150x60 box covers x 370 to 520 and y 20 to 80.
    const Vec2 portrait{540, 960}, landscape{960, 540}, tall{1080, 2400};
    const Case cases[] = {
        {"top bar", portrait, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 180}, {{0, 870}, {540, 960}}},
        {"corner button", portrait, {1, 0}, {1, 0}, {1, 0}, {-40, 40}, {300, 120}, {{370, 20}, {520, 80}}},
        {"margins", portrait, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-48, -48}, {{12, 12}, {528, 948}}},
        {"centred",
         portrait,
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 100},
         {{245, 455}, {295, 505}}},
        {"too small to hold its margins",
         portrait,
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-1200, 0},
         {{270, 0}, {270, 960}}},
        // The reference turns to 1920x1080: the same scale as the portrait window.
        {"top bar, landscape",
         landscape,
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 0},
         {0, 180},
         {{0, 450}, {960, 540}}},
        {"corner button, landscape",
         landscape,
         {1, 0},
         {1, 0},
         {1, 0},
         {-40, 40},
         {300, 120},
         {{790, 20}, {940, 80}}},
        {"top bar, tall phone", tall, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 180}, {{0, 2220}, {1080, 2400}}},
    };
    // One canvas and one box serve the whole table. Only the rect's fields change between cases,
    // and rectOf takes the screen as an argument, so the landscape and tall cases need no window
    // of that size.
    SceneObject& root = engine_->createObject("Canvas");
    Canvas& canvas = root.addComponent<Canvas>();
    SceneObject& obj = engine_->createObject("Box", &root.transform());
    UiRect& r = obj.addComponent<UiRect>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        r.anchorMin = c.anchorMin, r.anchorMax = c.anchorMax, r.pivot = c.pivot, r.offset = c.offset,
        r.size = c.size;
        // The answer is optional because an object outside the canvas has no rectangle. It is
        // asserted before use since the lines below dereference it.
        std::optional<ScreenRect> got = canvas.rectOf(obj, c.screen);
        ASSERT_TRUE(got);
        EXPECT_NEAR(got->min.x, c.expected.min.x, 1e-3f);
        EXPECT_NEAR(got->min.y, c.expected.min.y, 1e-3f);
        EXPECT_NEAR(got->max.x, c.expected.max.x, 1e-3f);
        EXPECT_NEAR(got->max.y, c.expected.max.y, 1e-3f);
    }

    // A child lays out in its parent's rectangle, not the screen's: the left half of a 600x400 box.
    r.anchorMin = r.anchorMax = r.pivot = {0.5f, 0.5f}, r.offset = {0, 0}, r.size = {600, 400};
    SceneObject& half = engine_->createObject("Half", &obj.transform());
    UiRect& h = half.addComponent<UiRect>();
    // The box is now 300x200 pixels around (270, 480), that is x 120 to 420 and y 380 to 580.
    // Anchors from 0 to 0.5 across it end at x 270 and keep the full height.
    h.anchorMin = {0, 0}, h.anchorMax = {0.5f, 1}, h.size = {0, 0};
    EXPECT_EQ(canvas.rectOf(half, portrait), (ScreenRect{{120, 380}, {270, 580}}));
    // Without a UiRect an object fills its parent.
    SceneObject& fill = engine_->createObject("Fill", &half.transform());
    EXPECT_EQ(canvas.rectOf(fill, portrait), canvas.rectOf(half, portrait));
    // An object that is not below this canvas gets an empty result rather than a rectangle
    // measured from the screen.
    EXPECT_FALSE(canvas.rectOf(engine_->createObject("Elsewhere"), portrait));
}

// For 1080x2400 the width ratio is 1 and the height ratio 2400/1920 = 1.25. Expand takes the
// smaller and Shrink the larger. MatchWidthOrHeight goes from width at 0 to height at 1 by a
// geometric blend, so 0.5 gives the square root of 1.25, 1.118034, and not the average 1.125.
TEST_F(UiTest, ScaleFollowsTheMatchMode) {
    struct Case {
        ScreenMatchMode mode;
        float match;
        // Whether the reference swaps its sides for a landscape screen. On 1920x1080 with Expand
        // it gives 1 when turned; unturned the ratios are 1920/1080 and 1080/1920, and the smaller
        // is 0.5625.
        bool turn;
        Vec2 screen;
        float scale;
    };
    const Case cases[] = {
        {ScreenMatchMode::Expand, 0, true, {540, 960}, 0.5f},
        {ScreenMatchMode::Expand, 0, true, {1080, 2400}, 1.0f},
        {ScreenMatchMode::Shrink, 0, true, {1080, 2400}, 1.25f},
        {ScreenMatchMode::MatchWidthOrHeight, 0, true, {1080, 2400}, 1.0f},
        {ScreenMatchMode::MatchWidthOrHeight, 1, true, {1080, 2400}, 1.25f},
        {ScreenMatchMode::MatchWidthOrHeight, 0.5f, true, {1080, 2400}, 1.118034f},
        {ScreenMatchMode::MatchWidthOrHeight, 7, true, {1080, 2400}, 1.25f}, // clamped to height
        {ScreenMatchMode::Expand, 0, true, {1920, 1080}, 1.0f},
        {ScreenMatchMode::Expand, 0, false, {1920, 1080}, 0.5625f},
        {ScreenMatchMode::Expand, 0, true, {0, 960}, 0.0f}, // a minimised window draws nothing
    };
    Canvas& canvas = engine_->createObject("Canvas").addComponent<Canvas>();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.mode) << " " << c.match << " " << c.screen.x << "x" << c.screen.y);
        canvas.screenMatchMode = c.mode, canvas.matchWidthOrHeight = c.match, canvas.turnWithScreen = c.turn;
        EXPECT_NEAR(canvas.scaleFor(c.screen), c.scale, 1e-5f);
    }
}

// ---- presses ----

TEST_F(UiTest, AToggleFlipCallsItsHandlerWithTheNewState) {
    loadOk(R"({"name": "Menu", "components": [{"type": "Receiver"}]},
              {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Music", "components": [{"type": "UiRect", "size": [600, 120]},
                  {"type": "Toggle", "isOn": true, "onValueChanged": {"call": "Receiver.setFlag"}}]}]})");
    // The reference stays in use to the end of the test, since the scene is not reloaded.
    Toggle& t = get<Toggle>("Canvas/Music");
    EXPECT_TRUE(t.isOn());
    // The toggle starts on, so this tap turns it off and is heard as "flag false", and the press
    // below turns it on again as "flag true". The third entry comes from the last setIsOn(true),
    // which is a change only because the silent setter had turned it off.
    EXPECT_TRUE(pointer().tap(centre()));
    EXPECT_TRUE(t.press());
    t.setIsOn(true); // no change, no call
    t.setIsOnWithoutNotify(false);
    t.setIsOn(true);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"Menu flag false", "Menu flag true", "Menu flag true"}));

    // A widget that is not interactable refuses press() but still counts as hit by a tap. A
    // disabled component is different: the hit test passes through it, as the next test shows with
    // the Buy button.
    t.interactable = false;
    gHeard.clear();
    EXPECT_FALSE(t.press());
    EXPECT_TRUE(pointer().tap(centre())); // still the UI's press, so it never reaches the game
    EXPECT_TRUE(t.isOn());
    EXPECT_TRUE(gHeard.empty());
}

// Checks the hit test from the top down: a child lies above its parent and a later sibling above
// an earlier one, while inactive objects, disabled widgets and disabled canvases are passed over.
// The result of tap says whether the UI took the press, not whether anything was clicked.
TEST_F(UiTest, PressesReachOnlyActiveWidgetsAndTheTopmostTakesThem) {
    loadOk(R"({"name": "Menu", "components": [{"type": "Receiver"}]},
              {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Shop", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                                 "size": [0, 0]}, {"type": "Panel"}],
                 "children": [{"name": "Buy", "components": [{"type": "UiRect", "size": [400, 160]},
                   {"type": "Button", "label": "BUY", "onClick": {"call": "Receiver.ping"}}]}]}]})");
    SceneObject& shop = *engine_->find("Canvas/Shop");
    Button& buy = get<Button>("Canvas/Shop/Buy");
    // Buy covers x 170 to 370 and y 440 to 520, inside the full-screen Shop panel. At the centre
    // both are hit and the child wins; (20, 20) lies on the panel alone.
    EXPECT_EQ(engine_->ui().pointer().hitTest(centre()), &buy);
    EXPECT_EQ(engine_->ui().pointer().hitTest({20, 20}),
              shop.getComponent<Panel>()); // the panel keeps it from the game
    EXPECT_TRUE(pointer().tap(centre()));
    EXPECT_EQ(gHeard.size(), 1u);

    // Switching off the parent hides the button as well. Here even a direct click() is refused and
    // the tap returns false, so it is left for the game.
    shop.setActive(false);
    EXPECT_EQ(engine_->ui().pointer().hitTest(centre()), nullptr);
    EXPECT_FALSE(pointer().tap(centre()));
    EXPECT_FALSE(buy.click());
    shop.setActive(true);
    get<Canvas>("Canvas").setEnabled(false);
    EXPECT_FALSE(pointer().tap(centre()));
    get<Canvas>("Canvas").setEnabled(true);
    buy.setEnabled(false);
    // With the button disabled the press falls to the panel behind it, so the UI still keeps it
    // from the game.
    EXPECT_EQ(engine_->ui().pointer().hitTest(centre()), shop.getComponent<Panel>());
    buy.setEnabled(true);
    // Still the single click from the start: none of the taps and clicks made while something was
    // hidden or disabled reached the handler.
    EXPECT_EQ(gHeard.size(), 1u);

    // Released away from the button: the press was the UI's, but nothing is clicked.
    EXPECT_TRUE(pointer().down(1, centre()));
    EXPECT_TRUE(buy.pressed());
    EXPECT_TRUE(pointer().move(1, {270, 900}));
    EXPECT_FALSE(buy.pressed());
    EXPECT_TRUE(pointer().up(1, {270, 900}));
    EXPECT_FALSE(pointer().up(1, {270, 900}));
    EXPECT_EQ(gHeard.size(), 1u);

    // A later sibling lies on top and takes the press.
    SceneObject& cover = engine_->createObject("Cover", &engine_->find("Canvas")->transform());
    // With no UiRect the panel fills the whole canvas, so it covers the button. With blocksPointer
    // off it is still there but the hit test goes on to what lies below.
    Panel& coverPanel = cover.addComponent<Panel>();
    EXPECT_EQ(engine_->ui().pointer().hitTest(centre()), &coverPanel);
    coverPanel.blocksPointer = false;
    EXPECT_EQ(engine_->ui().pointer().hitTest(centre()), &buy);
}

// Frame k starts at k/60 s, so t = 0.05 lands in frame 3, 0.1 in frame 6, and so on.
TEST_F(UiTest, ScriptedClicksAndPressesOnAButtonAreTheUisAndItsHandlerRunsAfterTheUpdates) {
    loadOk(R"({"name": "Game", "components": [{"type": "Ticker"}]},
              {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Buy", "components": [{"type": "UiRect", "size": [400, 160]},
                  {"type": "Button", "onClick": {"call": "Ticker.note"}}]}]})");
    // Captured by reference in the shortcut below, so the Game object has to live as long as the
    // shortcut can fire. Nothing in this test destroys it before TearDown.
    Ticker& game = get<Ticker>("Game");
    engine_->ui().addShortcut(Key::F1, [&] { gHeard.push_back("F1 ticks " + std::to_string(game.ticks)); });
    // The pointer goes down on the button in frame 6 and up in frame 9 at a slightly different
    // place, (280, 470), which is still inside its x 170 to 370 and y 440 to 520, so it counts as
    // a click. The press at (20, 20) misses the button.
    script(R"([{"t": 0.05, "click": "Canvas/Buy"},
               {"t": 0.1, "pointer": "down", "x": 270, "y": 480}, {"t": 0.15, "pointer": "up", "x": 280, "y": 470},
               {"t": 0.2, "pointer": "down", "x": 20, "y": 20}, {"t": 0.25, "pointer": "up", "x": 20, "y": 20},
               {"t": 0.3, "key": "F1"}])");
    // Long enough to pass the last event: the key goes down in frame 18 and its release is seen in
    // frame 19.
    frames(20);
    // The handler sees the updates of the frame its release landed in: it runs after them.
    EXPECT_EQ(gHeard, (std::vector<std::string>{"Game ticks 3", "Game ticks 9", "F1 ticks 18"}));
    // Of the pointer the game saw only the press away from the button; keys reach it as well.
    EXPECT_EQ(game.seen, (std::vector<std::string>{"12 down", "15 up", "18 F1 down", "19 F1 up"}));
    EXPECT_TRUE(Log::captured().empty()) << Log::captured().front();
}

// A held click keeps the button pressed frame after frame and clicks it when it lifts; a held
// key is held for the game the same way. Neither press reaches the game's pointer.
TEST_F(UiTest, HeldClicksAndKeysStayDownUntilTheirRelease) {
    loadOk(R"({"name": "Game", "components": [{"type": "Ticker"}]},
              {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Buy", "components": [{"type": "UiRect", "size": [400, 160]},
                  {"type": "Button", "onClick": {"call": "Ticker.note"}}]}]})");
    // This test and its scene have the Ticker beside the button, so one run shows both what the
    // button did and what the game was told.
    Button& buy = get<Button>("Canvas/Buy");
    // The entry with "held": true presses and the one with "held": false releases. The click runs
    // from frame 3 to its release in frame 15, the key from frame 3 to its release in frame 12.
    script(R"([{"t": 0.05, "click": "Canvas/Buy", "held": true}, {"t": 0.05, "key": "F1", "held": true},
               {"t": 0.2, "key": "F1", "held": false}, {"t": 0.25, "click": "Canvas/Buy", "held": false}])");
    std::vector<int> pressed, keyHeld;
    for (int i = 1; i <= 20; ++i) {
        // One frame at a time, looking after each, so i is the number of the frame just run. The
        // release frame is missing from both lists because by then the button or key is up again:
        // the last entries are 14 and 11.
        frames(1);
        if (buy.pressed()) pressed.push_back(i);
        if (engine_->input().getKey(Key::F1)) keyHeld.push_back(i);
    }
    EXPECT_EQ(pressed, (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(keyHeld, (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(gHeard, (std::vector<std::string>{"Game ticks 15"})) << "one click, when it lifts";
    // The key's two edges are the whole list. A "down" or "up" here would mean that the button's
    // held press had leaked to the game's pointer.
    EXPECT_EQ(get<Ticker>("Game").seen, (std::vector<std::string>{"3 F1 down", "12 F1 up"}));
    EXPECT_TRUE(Log::captured().empty()) << Log::captured().front();
}

// Ownership is decided per finger when it lands. Finger 3 starts on the button and is hidden from
// the game until it lifts; finger 5 starts on empty screen and becomes the game's touch and its
// mouse pointer, although it was the second to arrive.
TEST_F(UiTest, AFingerOnAButtonIsTheUisWhileAnotherFingerIsTheGames) {
    loadOk(R"({"name": "Game", "components": [{"type": "Ticker"}]},
              {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Buy", "components": [{"type": "UiRect", "size": [400, 160]},
                  {"type": "Button", "onClick": {"call": "Ticker.note"}}]}]})");
    Button& buy = get<Button>("Canvas/Buy");
    Input& in = engine_->input();
    // Touches are pushed by hand here, so the input is switched to a source fed by events before
    // the first one is queued. Each pushed batch is then seen by the next frame.
    in.setSource(std::make_unique<EventInput>());
    in.pushTouch(3, TouchPhase::Began, centre());
    frames(1);
    EXPECT_TRUE(buy.pressed());
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_FALSE(in.getMouseButton(0));
    in.pushTouch(5, TouchPhase::Began, {20, 20});
    // Moves finger 3 to x 300, still on the button whose right edge is at 370, so lifting it there
    // in the third frame is a click.
    in.pushTouch(3, TouchPhase::Moved, centre() + Vec2(30, 0));
    frames(1);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).fingerId, 5);
    EXPECT_TRUE(in.getMouseButtonDown(0)) << "the pitch's finger is the game's pointer";
    EXPECT_EQ(in.mousePosition(), Vec3(20, 20, 0));
    in.pushTouch(3, TouchPhase::Ended, centre() + Vec2(30, 0));
    frames(1);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"Game ticks 3"}));
    // Finger 5 was never lifted, so it remains the game's only touch after the button's finger has
    // gone.
    EXPECT_EQ(in.touchCount(), 1);

    // A finger the system takes away presses nothing.
    in.pushTouch(4, TouchPhase::Began, centre());
    frames(1);
    EXPECT_TRUE(buy.pressed());
    // Cancelling ends the press without a click: the button is released, and the count of heard
    // calls stays at the one from before.
    in.pushTouch(4, TouchPhase::Canceled, centre());
    frames(1);
    EXPECT_FALSE(buy.pressed());
    EXPECT_EQ(gHeard.size(), 1u);
    EXPECT_EQ(in.touchCount(), 1);
}

TEST_F(UiTest, AClickOnWhatAPlayerCouldNotPressDoesNothingAndTheLogSaysWhy) {
    // Each object is out of reach for one reason. Under is a 150x50 pixel button in the bottom
    // right corner and Over a 300x100 panel in the same corner, later among the siblings and so on
    // top. Greyed is active but its Button is disabled, and Title has only a label, so both give
    // the same message.
    loadOk(R"({"name": "Game", "components": [{"type": "Ticker"}]},
              {"name": "Loose", "components": [{"type": "UiRect"}, {"type": "Button", "onClick": {"call": "Ticker.note"}}]},
              {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Shop", "active": false, "children": [
                  {"name": "Buy", "components": [{"type": "UiRect", "size": [400, 160]},
                    {"type": "Button", "onClick": {"call": "Ticker.note"}}]}]},
                {"name": "Off", "active": false, "components": [{"type": "UiRect", "size": [400, 160]},
                  {"type": "Button", "onClick": {"call": "Ticker.note"}}]},
                {"name": "Greyed", "components": [{"type": "UiRect", "size": [400, 160]},
                  {"type": "Button", "enabled": false, "onClick": {"call": "Ticker.note"}}]},
                {"name": "Title", "components": [{"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [0, 1],
                  "pivot": [0, 1], "size": [300, 100]}, {"type": "TextLabel", "text": "TOP BIN"}]},
                {"name": "Under", "components": [{"type": "UiRect", "anchorMin": [1, 0], "anchorMax": [1, 0],
                  "pivot": [1, 0], "size": [300, 100]}, {"type": "Button", "onClick": {"call": "Ticker.note"}}]},
                {"name": "Over", "components": [{"type": "UiRect", "anchorMin": [1, 0], "anchorMax": [1, 0],
                  "pivot": [1, 0], "size": [600, 200]}, {"type": "Panel"}]}]},
              {"name": "Closed", "components": [{"type": "Canvas", "enabled": false}], "children": [
                {"name": "Go", "components": [{"type": "Button", "onClick": {"call": "Ticker.note"}}]}]})");
    struct Case {
        const char* path;
        const char* why;
    };
    const Case cases[] = {
        {"Canvas/Shop/Buy", "it is hidden (Canvas/Shop is inactive)"},
        {"Canvas/Off", "it is inactive"},
        {"Canvas/Greyed", "nothing there takes a press (a disabled widget, or none)"},
        {"Canvas/Title", "nothing there takes a press (a disabled widget, or none)"},
        {"Canvas/Under", "it is covered by Canvas/Over"},
        {"Closed/Go", "its canvas Closed is disabled"},
        {"Loose", "it is not on a canvas"},
        {"Canvas/Nobody", "there is no such object"},
    };
    std::string timeline = "[";
    // Puts the eight clicks into one timeline, all at t = 0.05, so that they fall in the same
    // frame. The index of a click in the array is what its warning reports as "/0/click",
    // "/1/click" and so on.
    for (size_t i = 0; i < std::size(cases); ++i)
        timeline += std::string(i ? ", " : "") + R"({"t": 0.05, "click": ")" + cases[i].path + "\"}";
    script(timeline + "]");
    frames(20);
    EXPECT_TRUE(gHeard.empty());
    EXPECT_TRUE(get<Ticker>("Game").seen.empty()) << "nor did any press reach the game";
    std::vector<std::string> expected;
    for (size_t i = 0; i < std::size(cases); ++i)
        expected.push_back("input timeline: /" + std::to_string(i) + "/click: cannot click \"" +
                           cases[i].path + "\" at t=0.05: " + cases[i].why);
    // Compares the whole log, so the warnings must come in timeline order, one for each click,
    // with nothing else between them.
    EXPECT_EQ(Log::captured(), expected);
}

TEST_F(UiTest, ASmallButtonStillGetsAFingertipSizedTarget) {
    // 40 reference pixels are 20 on this screen; the target grows to 48 around the centre.
    loadOk(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Dot", "components": [{"type": "UiRect", "size": [40, 40]}, {"type": "Button"}]}]})");
    Button& dot = get<Button>("Canvas/Dot");
    EXPECT_EQ(engine_->ui().pointer().hitTest(centre() + Vec2(23, 0)), &dot);
    // 24 is half of 48, so this point lies exactly on the edge of the grown target and still
    // counts. At 25 to the side, below, the press misses.
    EXPECT_EQ(engine_->ui().pointer().hitTest(centre() + Vec2(0, -24)), &dot);
    EXPECT_EQ(engine_->ui().pointer().hitTest(centre() + Vec2(25, 0)), nullptr);
}

TEST_F(UiTest, ASliderFollowsTheFingerWithinItsRange) {
    // 800x100 reference at the centre: 400x50 pixels; the handle (radius 21) travels from x 91 to 449.
    loadOk(R"({"name": "Menu", "components": [{"type": "Receiver"}]},
              {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Speed", "components": [{"type": "UiRect", "size": [800, 100]},
                  {"type": "Slider", "maxValue": 10, "wholeNumbers": true, "value": 40,
                   "onValueChanged": {"call": "Receiver.setSpeed"}}]}]})");
    Slider& s = get<Slider>("Canvas/Speed");
    // The starting value is brought into range by the load itself, without a call to the handler:
    // the first speed heard later is the 0 from the press at x 91.
    EXPECT_EQ(s.value(), 10); // the file's 40 is kept within the range
    // Pressing sets the value at once: x 91 is the left end, so 0. At x 449 it is 10, and 2000
    // stays at 10 without a new call. At 270 it is (270 - 91) / 358 * 10 = 5, and at 272 about
    // 5.06, rounded to 5 again. Only changes are heard, so six events give three calls.
    EXPECT_TRUE(pointer().down(7, {91, 480}));
    EXPECT_TRUE(pointer().move(7, {449, 480}));
    EXPECT_TRUE(pointer().move(7, {2000, 480}));
    EXPECT_TRUE(pointer().move(7, {270, 480}));
    EXPECT_TRUE(pointer().move(7, {272, 300})); // off the slider it still follows
    EXPECT_TRUE(pointer().up(7, {272, 300}));
    EXPECT_EQ(gHeard, (std::vector<std::string>{"Menu speed 0", "Menu speed 10", "Menu speed 5"}));
    EXPECT_EQ(s.value(), 5);
}

TEST_F(UiTest, ADropdownListTakesTheNextPressWhereverItLands) {
    // A 600x120 field at the centre is (120, 450)-(420, 510); its rows go down from y 450 by 60.
    loadOk(R"({"name": "Menu", "components": [{"type": "Receiver"}]},
              {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Level", "components": [{"type": "UiRect", "size": [600, 120]},
                  {"type": "Dropdown", "options": ["easy", "fair", "hard"],
                   "onValueChanged": {"call": "Receiver.setLevel"}}]},
                {"name": "Play", "components": [{"type": "UiRect", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
                                                 "pivot": [0.5, 0], "offset": [0, 40], "size": [400, 160]},
                  {"type": "Button", "onClick": {"call": "Receiver.ping"}}]}]})");
    Dropdown& d = get<Dropdown>("Canvas/Level");
    // Opens the list under the field. The rows are y 390 to 450, 330 to 390 and 270 to 330, so a
    // tap at y 300 chooses index 2.
    EXPECT_TRUE(pointer().tap(centre()));
    EXPECT_TRUE(d.isOpen());
    EXPECT_EQ(engine_->ui().pointer().hitTest({270, 60}), &d); // over the play button, but the list is open
    EXPECT_TRUE(pointer().tap({270, 300}));                    // the third row
    EXPECT_FALSE(d.isOpen());
    EXPECT_EQ(d.value(), 2);

    EXPECT_TRUE(pointer().tap(centre()));
    // This point is on the Play button, which covers y 20 to 100. The open list takes the tap,
    // closes without changing its value and keeps the press from the button. The same tap works on
    // the button once the list is closed.
    EXPECT_TRUE(pointer().tap({270, 60})); // outside the list: closes it, and the button is not pressed
    EXPECT_FALSE(d.isOpen());
    EXPECT_EQ(d.value(), 2);
    EXPECT_TRUE(pointer().tap({270, 60}));
    EXPECT_EQ(gHeard, (std::vector<std::string>{"Menu level 2", "Menu ping"}));

    // Hidden while open, it closes and no longer takes presses.
    d.open();
    engine_->find("Canvas/Level")->setActive(false);
    // The UI system must let go of the list when its object is hidden, or an invisible dropdown
    // would go on taking the next press. Showing the object again does not reopen it.
    EXPECT_EQ(engine_->ui().openDropdown(), nullptr);
    engine_->find("Canvas/Level")->setActive(true);
    EXPECT_FALSE(d.isOpen());
}

TEST_F(UiTest, ADropdownNearTheBottomOpensUpwards) {
    // Used without an engine or canvas: listRect and rowAt work only from the options and the view
    // they are given.
    Dropdown d;
    d.options = {"a", "b", "c"};
    // The view holds the widget's rectangle, the scale and the screen size. Three rows of 60 need
    // 180 pixels, but only 20 remain under this field, so the list goes up from its top edge, from
    // 80 to 260.
    const WidgetView low{{{100, 20}, {400, 80}}, 0.5f, {540, 960}};
    EXPECT_EQ(d.listRect(low), (ScreenRect{{100, 80}, {400, 260}}));
    // Row 0 is the top row whichever way the list opens: y 250 lies in 200 to 260 and y 90 in 80
    // to 140, the last row.
    EXPECT_EQ(d.rowAt(low, {200, 250}), 0);
    EXPECT_EQ(d.rowAt(low, {200, 90}), 2);
    const WidgetView high{{{100, 800}, {400, 860}}, 0.5f, {540, 960}};
    EXPECT_EQ(d.listRect(high), (ScreenRect{{100, 620}, {400, 800}}));
    EXPECT_EQ(d.rowAt(high, {200, 790}), 0);
    // The field itself is not part of the list, so a point just above the list's top at 800 gives
    // -1, meaning no row.
    EXPECT_EQ(d.rowAt(high, {200, 810}), -1);
}

// ---- drawing ----

// Keeps the text of every text call and the count of filled shapes, in order.
struct RecordingPainter : UiPainter {
    std::vector<std::string> texts;
    // Counts rectangles, images, circles and triangles together. Outlines are left out, so a
    // border does not change the count.
    int fills = 0;
    void fillRect(const ScreenRect&, Color, float) override { ++fills; }
    void strokeRect(const ScreenRect&, Color, float, float) override {}
    void image(const ScreenRect&, const std::string&, Color, float) override { ++fills; }
    void fillCircle(Vec2, float, Color) override { ++fills; }
    void fillTriangle(Vec2, Vec2, Vec2, Color) override { ++fills; }
    void text(const ScreenRect&, std::string_view t, float, Color, TextAnchor) override {
        // Compares only with the entry before, so the same text drawn again later, after another
        // one, is kept as a new entry.
        if (texts.empty() || texts.back() != t) texts.emplace_back(t); // a shadow repeats its text
    }
};

// Hud comes first in the scene but has sortOrder 1, so Back, with the default order, is painted
// before it. Within a canvas the children follow scene order. An inactive object and a disabled
// label are both left out.
TEST_F(UiTest, CanvasesDrawInSortOrderAndSkipWhatIsHidden) {
    loadOk(R"({"name": "Hud", "components": [{"type": "Canvas", "sortOrder": 1}], "children": [
                {"name": "Goals", "components": [{"type": "TextLabel", "text": "GOALS 0"}]},
                {"name": "Secret", "active": false, "components": [{"type": "TextLabel", "text": "SECRET"}]},
                {"name": "Off", "components": [{"type": "TextLabel", "enabled": false, "text": "OFF"}]},
                {"name": "Shots", "components": [{"type": "TextLabel", "text": "SHOTS 10"}]}]},
              {"name": "Back", "components": [{"type": "Canvas"}], "children": [
                {"name": "Title", "components": [{"type": "TextLabel", "text": "TOP BIN"}]}]})");
    RecordingPainter p;
    // Painted directly with no frame run, so drawing depends only on the state of the loaded
    // scene.
    engine_->ui().paintAll(p, engine_->ui().screenSize());
    EXPECT_EQ(p.texts, (std::vector<std::string>{"TOP BIN", "GOALS 0", "SHOTS 10"}));
}

// A turned image hands its angle to the painter; an upright one, or a plain rectangle, does not.
TEST_F(UiTest, ATurnedImageIsPaintedTurnedAboutItsCentre) {
    struct Turns : RecordingPainter {
        std::vector<std::pair<ScreenRect, float>> turned;
        int upright = 0;
        // Replaces the base version, which counts an image as a fill. This keeps upright images
        // out of fills, so that count is left to the Image without a texture.
        void image(const ScreenRect&, const std::string&, Color, float) override { ++upright; }
        void turnedImage(const ScreenRect& r, const std::string&, Color, float degrees) override {
            turned.emplace_back(r, degrees);
        }
    };
    loadOk(R"({"name": "Hud", "components": [{"type": "Canvas"}], "children": [
                {"name": "Wheel", "components": [{"type": "UiRect", "size": [200, 200]},
                  {"type": "Image", "texture": "Wheel/wheel", "rotation": -210}]},
                {"name": "Flat", "components": [{"type": "Image", "texture": "Wheel/wheel"}]},
                {"name": "Plain", "components": [{"type": "Image", "rotation": 45}]}]})");
    Turns p;
    engine_->ui().paintAll(p, engine_->ui().screenSize());
    ASSERT_EQ(p.turned.size(), 1u);
    // The angle arrives as written in the scene, with its sign, and is not wrapped into 0 to 360.
    // The comparison can be exact because -210 is representable as a float.
    EXPECT_EQ(p.turned[0].second, -210.0f);
    EXPECT_NEAR(p.turned[0].first.center().x, engine_->ui().screenSize().x / 2, 0.5f);
    EXPECT_EQ(p.upright, 1);
    // Plain has a rotation of 45 but no texture, so the angle is ignored and it is drawn with
    // fillRect.
    EXPECT_EQ(p.fills, 1) << "the plain rectangle stays a filled rectangle";
}

// ---- the scoreboard ----

TEST_F(UiTest, TheScoreboardShowsItsCountersAndItsPauseTogglePausesAndResumes) {
    // Has to come first: the prefab is loaded by type names, and the registry lookup of "GamePlay"
    // below is dereferenced without a check.
    registerGameComponents();
    std::string error;
    PrefabRef board = take(loadPrefab(engine_->assets(), "Scoreboard"), error);
    ASSERT_TRUE(board) << error;
    ASSERT_TRUE(engine_->instantiate(board, Vec3(0), Quat(1, 0, 0, 0)));
    SceneObject& flow = engine_->createObject("MatchFlow");
    // Added through the registry entry because the test knows this component only by its name. The
    // counters are read straight afterwards, without running a frame.
    flow.addComponent(*ComponentRegistry::instance().find("GamePlay"));
    EXPECT_EQ(get<TextLabel>("Scoreboard/TopBar/Goals").text, "GOALS 0");
    EXPECT_EQ(get<TextLabel>("Scoreboard/TopBar/Shots").text, "SHOTS 10");
    EXPECT_EQ(get<TextLabel>("Scoreboard/TopBar/Score").text, "SCORE 0");

    // The pause button is a fingertip or more on the smallest window and in landscape.
    Canvas& canvas = get<Canvas>("Scoreboard");
    SceneObject& pause = *engine_->find("Scoreboard/TopBar/Pause");
    // Both shapes are checked through rectOf with the screen passed in, so the landscape case
    // needs no second engine. The smaller side must be at least 48 pixels, and the right and top
    // edges must stay on the screen.
    for (Vec2 screen : {Vec2(540, 960), Vec2(960, 540)}) {
        ScreenRect r = *canvas.rectOf(pause, screen);
        EXPECT_GE(std::min(r.width(), r.height()), 48.0f);
        EXPECT_LE(r.max.x, screen.x);
        EXPECT_LE(r.max.y, screen.y);
    }

    // Sets a known starting point, so that the 0 after the first tap and the 1 after the second
    // are the work of the pause button.
    engine_->time().setTimeScale(1);
    ScreenRect r = *canvas.rectOf(pause, engine_->ui().screenSize());
    EXPECT_TRUE(pointer().tap(r.center()));
    EXPECT_EQ(engine_->time().timeScale(), 0.0f);
    EXPECT_TRUE(pointer().tap(r.center()));
    EXPECT_EQ(engine_->time().timeScale(), 1.0f) << "a second tap resumes";
    // An empty log also shows that the bindings in the prefab found their handlers, since a call
    // that cannot run leaves a warning.
    EXPECT_TRUE(Log::captured().empty()) << Log::captured().front();
}

} // namespace
} // namespace topbin
