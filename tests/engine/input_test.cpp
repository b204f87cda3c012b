// The pointer, touches and keys as game code reads them, from a scripted timeline or pushed events.

#include "engine/Engine.h"
#include "engine/core/FieldJson.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/input/ScriptedInput.h"

#include "../support/Take.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace topbin {
namespace {

// What the swipe reads of the pointer in one frame.
struct PointerFrame {
    // Counted from 1, as run() does, so frame k starts at k/60 s.
    int frame;
    bool down, held, up;
    Vec3 position;
    // Positions compare exactly, without a tolerance; the expected values are whole numbers for
    // that reason.
    bool operator==(const PointerFrame&) const = default;
};

// GoogleTest prints values through this operator, so a failed comparison lists readable frames
// instead of raw bytes. z is left out.
std::ostream& operator<<(std::ostream& os, const PointerFrame& f) {
    return os << "{frame " << f.frame << (f.down ? " down" : "") << (f.held ? " held" : "")
              << (f.up ? " up" : "") << " at " << f.position.x << "," << f.position.y << "}";
}

// A timeline that does not parse fails the test with the parser's message and yields null. EXPECT
// does not stop the caller, so the checks after it still run.
std::unique_ptr<ScriptedInput> timeline(const char* json) {
    std::string error;
    auto source = take(ScriptedInput::parseText(json), error);
    EXPECT_TRUE(source) << error;
    return source;
}

// Runs a timeline from the engine's start and returns the frames in which the pointer was
// pressed, held or released.
std::vector<PointerFrame> run(const char* json, int frames) {
    // A new engine for each call starts the clock at zero, so no time, button state or position
    // carries over from an earlier timeline.
    Engine engine;
    engine.input().setSource(timeline(json));
    std::vector<PointerFrame> seen;
    for (int i = 1; i <= frames; ++i) {
        engine.frame(1.0 / 60.0);
        // Read after frame() returns, so these are the states game code would see in frame i.
        bool down = engine.input().getMouseButtonDown(0), held = engine.input().getMouseButton(0),
             up = engine.input().getMouseButtonUp(0);
        // Idle frames are dropped, and a gap in the frame numbers is how a test sees that the
        // pointer was up and quiet in between.
        if (down || held || up) seen.push_back({i, down, held, up, engine.input().mousePosition()});
    }
    return seen;
}

// GoogleTest constructs the fixture anew for each test, so every TEST_F starts with an engine that
// has run no frames.
class InputTest : public ::testing::Test {
protected:
    Engine engine;
    static constexpr double kStep = 1.0 / 60.0;
};

TEST(InputScriptTest, EventsLandOnTheFirstFrameStartingAtOrAfterThem) {
    // Frame k starts at k/60 s: t = 0.05 is frame 3 exactly, which summed steps reach only to a hair.
    auto seen = run(R"([{"t": 0.05, "pointer": "down", "x": 100, "y": 200},
                        {"t": 0.1, "pointer": "move", "x": 104, "y": 230},
                        {"t": 0.15, "pointer": "move", "x": 110, "y": 270},
                        {"t": 0.2, "pointer": "up", "x": 120, "y": 400}])",
                    14);
    const Vec3 a(100, 200, 0), b(104, 230, 0), c(110, 270, 0);
    // The times 0.05, 0.1, 0.15 and 0.2 times 60 give frames 3, 6, 9 and 12. Between events the
    // position holds, so the first move shows in frames 6 to 8. The press frame reads as both down
    // and held, while the release frame reads as up but no longer held, already at the lift's own
    // position.
    EXPECT_EQ(seen, (std::vector<PointerFrame>{{3, true, true, false, a},
                                               {4, false, true, false, a},
                                               {5, false, true, false, a},
                                               {6, false, true, false, b},
                                               {7, false, true, false, b},
                                               {8, false, true, false, b},
                                               {9, false, true, false, c},
                                               {10, false, true, false, c},
                                               {11, false, true, false, c},
                                               {12, false, false, true, Vec3(120, 400, 0)}}));
}

TEST(InputScriptTest, PressesAndReleasesWithinOneFrameAreEachSeen) {
    // A press and its release must not fall into one frame, or game code polling once a frame
    // could miss the tap. The release is put off to the next frame, and what is queued behind it
    // waits too.
    struct Case {
        const char* timeline;
        int frames;
        std::vector<PointerFrame> expected;
    };
    // Everything before 1/60 s, about 0.0167, is due in frame 1. In the first case both events
    // are, yet the release shows in frame 2. In the third, the two moves merge in frame 2 and only
    // the last position is seen, while the lift at 0.04 keeps its own frame 3, which starts at
    // 0.05. In the last, the move shares frame 2 with the release, so the release reads 9,9; the
    // press at 0.1 still lands on frame 6.
    const Case cases[] = {
        {R"([{"t": 0.001, "pointer": "down", "x": 10, "y": 10},
             {"t": 0.002, "pointer": "up", "x": 30, "y": 40}])",
         8,
         {{1, true, true, false, Vec3(10, 10, 0)}, {2, false, false, true, Vec3(30, 40, 0)}}},
        // Two taps within one frame: four frames, in order, each at its own position.
        {R"([{"t": 0.001, "pointer": "down", "x": 1, "y": 1}, {"t": 0.002, "pointer": "up", "x": 2, "y": 2},
             {"t": 0.003, "pointer": "down", "x": 3, "y": 3}, {"t": 0.004, "pointer": "up", "x": 4, "y": 4}])",
         8,
         {{1, true, true, false, Vec3(1, 1, 0)},
          {2, false, false, true, Vec3(2, 2, 0)},
          {3, true, true, false, Vec3(3, 3, 0)},
          {4, false, false, true, Vec3(4, 4, 0)}}},
        // A press and the first moves within one frame: the press frame reports where it landed,
        // the moves arrive in the next.
        {R"([{"t": 0.001, "pointer": "down", "x": 100, "y": 200}, {"t": 0.002, "pointer": "move", "x": 104, "y": 260},
             {"t": 0.003, "pointer": "move", "x": 110, "y": 330}, {"t": 0.04, "pointer": "up", "x": 120, "y": 420}])",
         4,
         {{1, true, true, false, Vec3(100, 200, 0)},
          {2, false, true, false, Vec3(110, 330, 0)},
          {3, false, false, true, Vec3(120, 420, 0)}}},
        // A move queued behind a deferred release follows it; later events keep their own time.
        {R"([{"t": 0.001, "pointer": "down", "x": 1, "y": 1}, {"t": 0.002, "pointer": "up", "x": 2, "y": 2},
             {"t": 0.003, "pointer": "move", "x": 9, "y": 9}, {"t": 0.1, "pointer": "down", "x": 5, "y": 5}])",
         6,
         {{1, true, true, false, Vec3(1, 1, 0)},
          {2, false, false, true, Vec3(9, 9, 0)},
          {6, true, true, false, Vec3(5, 5, 0)}}},
    };
    // The frame counts run past the last expected entry in the first two cases, so a repeated
    // press or release would show as an extra element.
    for (const Case& c : cases)
        EXPECT_EQ(run(c.timeline, c.frames), c.expected) << c.timeline;
}

TEST(InputScriptTest, AxesAreThisFramesMovementAndThePositionOutlivesTheRelease) {
    Engine engine;
    // At 60 frames a second the press falls in frame 1, the moves at 0.02 and 0.03 both in frame
    // 2, which starts at 0.0333, and the lift in frame 3.
    engine.input().setSource(timeline(R"([{"t": 0, "pointer": "down", "x": 100, "y": 200},
                                          {"t": 0.02, "pointer": "move", "x": 105, "y": 230},
                                          {"t": 0.03, "pointer": "move", "x": 110, "y": 270},
                                          {"t": 0.04, "pointer": "up", "x": 130, "y": 300}])"));
    engine.frame(1.0 / 60.0);
    EXPECT_EQ(engine.input().getAxis("Mouse X"), 0.0f); // a press lands the pointer; it does not move it
    engine.frame(1.0 / 60.0);                           // both moves in one frame: the axes add up
    // An axis is a tenth of the distance in position units: from 100 to 110 is 10, which reads
    // 1.0, and from 200 to 270 is 70, which reads 7.0.
    EXPECT_FLOAT_EQ(engine.input().getAxis("Mouse X"), 1.0f);
    EXPECT_FLOAT_EQ(engine.input().getAxis("Mouse Y"), 7.0f);
    engine.frame(1.0 / 60.0); // released somewhere else than the last held position
    EXPECT_TRUE(engine.input().getMouseButtonUp(0));
    // The lift itself moves the pointer from 110 to 130, so the release frame still reports 20
    // units, or 2.0.
    EXPECT_FLOAT_EQ(engine.input().getAxis("Mouse X"), 2.0f);
    for (int i = 0; i < 5; ++i)
        engine.frame(1.0 / 60.0);
    // With no more events the position stays at the lift while the axis falls back to zero. Code
    // that reads the position after a release depends on the first, and code that adds up the axis
    // on the second.
    EXPECT_EQ(engine.input().mousePosition(), Vec3(130, 300, 0));
    EXPECT_EQ(engine.input().getAxis("Mouse X"), 0.0f);
    EXPECT_FALSE(engine.input().getMouseButton(0));
}

TEST(InputScriptTest, ALiftAtTheLastSeenPointFollowsThroughOneStep) {
    struct Case {
        const char* name;
        const char* json;
        Vec3 after;
    };
    // In the flick the last step goes from 100,160 to 104,240, which is 4,80. The lift repeats
    // 104,240, so that step is added once more and the release reads 108,320. Without it, the
    // release frame would show no movement at the end of a fast swipe. A tap has no last step to
    // repeat, so nothing is added.
    const Case cases[] = {
        // The lift comes a frame after the last move, at the same place: one more step along.
        {"flick",
         R"([{"t": 0, "pointer": "down", "x": 100, "y": 100}, {"t": 0.02, "pointer": "move", "x": 100, "y": 160},
                      {"t": 0.04, "pointer": "move", "x": 104, "y": 240}, {"t": 0.06, "pointer": "up", "x": 104, "y": 240}])",
         {108, 320, 0}},
        // Lifted somewhere else: exactly there.
        {"moved lift",
         R"([{"t": 0, "pointer": "down", "x": 100, "y": 100}, {"t": 0.02, "pointer": "move", "x": 100, "y": 160},
                           {"t": 0.06, "pointer": "up", "x": 120, "y": 200}])",
         {120, 200, 0}},
        // A tap without movement stays where it was.
        {"tap",
         R"([{"t": 0, "pointer": "down", "x": 50, "y": 60}, {"t": 0.04, "pointer": "up", "x": 50, "y": 60}])",
         {50, 60, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto frames = run(c.json, 8);
        ASSERT_FALSE(frames.empty());
        // Nothing follows the lift in these timelines, so the last recorded frame must be the
        // release. Eight frames are enough, as the latest lift, at 0.06, is due in frame 4.
        EXPECT_TRUE(frames.back().up);
        EXPECT_EQ(frames.back().position, c.after);
    }
}

// Parsing checks more than the shape of each element: it follows the pointer and the held keys
// through the timeline, so an impossible sequence is refused before any frame runs.
TEST(ScriptedInputTest, MalformedTimelinesNameTheElement) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Each message starts with a path into the JSON: the element's index from 0, then the member
    // at fault. A missing member has no path of its own, so the element alone is named, as in "/0:
    // missing". For order errors the later element is blamed: with times 1 and 0.5 it is "/1/t". A
    // held click counts as the pointer being down, so a pointer press after it is refused like a
    // second press.
    const Case cases[] = {
        {R"({"t": 0})", "the timeline must be a JSON array of input events"},
        {R"([[0, "down", 1, 2]])",
         "/0: expected an object with \"t\" and one of \"pointer\", \"click\", \"key\" or \"wheel\""},
        {R"([{"pointer": "down", "x": 1, "y": 2}])", "/0: missing \"t\""},
        {R"([{"t": "0", "pointer": "down", "x": 1, "y": 2}])", "/0/t: \"t\" must be a finite number"},
        {R"([{"t": 0, "pointer": "down", "x": 1}])", "/0: missing \"y\""},
        {R"([{"t": 0, "pointer": "down", "x": null, "y": 2}])", "/0/x: \"x\" must be a finite number"},
        {R"([{"t": 0, "pointer": "drag", "x": 1, "y": 2}])",
         "/0/pointer: unknown pointer \"drag\" (expected \"down\", \"move\" or \"up\")"},
        {R"([{"t": 0, "pointer": true, "x": 1, "y": 2}])",
         "/0/pointer: \"pointer\" must be \"down\", \"move\" or \"up\""},
        {R"([{"t": 0, "x": 1, "y": 2}])", "/0: missing \"pointer\", \"click\", \"key\" or \"wheel\""},
        {R"([{"t": 0, "pointer": "move", "x": 1, "y": 2, "button": 0}])",
         "/0/button: unknown key \"button\""},
        {R"([{"t": -0.5, "pointer": "move", "x": 1, "y": 2}])", "/0/t: \"t\" is negative (-0.5)"},
        {R"([{"t": 1, "pointer": "move", "x": 1, "y": 2}, {"t": 0.5, "pointer": "move", "x": 1, "y": 2}])",
         "/1/t: \"t\" goes back in time (0.5 after 1)"},
        {R"([{"t": 0, "pointer": "up", "x": 1, "y": 2}])",
         "/0/pointer: \"up\" while the pointer is not down"},
        {R"([{"t": 0, "pointer": "down", "x": 1, "y": 2}, {"t": 1, "pointer": "move", "x": 1, "y": 2},
             {"t": 2, "pointer": "down", "x": 1, "y": 2}])",
         "/2/pointer: \"down\" while the pointer is already down"},
        {R"([{"t": 0, "click": 3}])",
         "/0/click: \"click\" must be the path of a UI element, such as \"Scoreboard/TopBar/Pause\""},
        {R"([{"t": 0, "click": "Canvas//Buy"}])",
         "/0/click: \"click\" must be the path of a UI element, such as \"Scoreboard/TopBar/Pause\""},
        {R"([{"t": 0, "click": "Canvas/Buy", "x": 1}])",
         "/0/x: \"x\" belongs to pointer and wheel events only"},
        {R"([{"t": 0, "pointer": "down", "x": 1, "y": 2}, {"t": 1, "click": "Canvas/Buy"}])",
         "/1/click: \"click\" while the pointer is down"},
        {R"([{"t": 0, "key": 112}])",
         "/0/key: \"key\" must be the name of a key, such as \"Escape\" or \"F1\""},
        {R"([{"t": 0, "key": "F13"}])",
         "/0/key: no key named \"F13\" (Escape, Return, Space, Tab, F1 to F12, A to Z, Alpha0 to Alpha9, the "
         "arrows, ...)"},
        {R"([{"t": 0, "key": "F1", "held": 1}])",
         "/0/held: \"held\" must be true (press and hold) or false (release)"},
        {R"([{"t": 0, "pointer": "down", "x": 1, "y": 2, "held": true}])",
         "/0/held: \"held\" belongs to clicks and keys only"},
        {R"([{"t": 0, "key": "A", "held": false}])", "/0/held: a release of \"A\" while it is not held"},
        {R"([{"t": 0, "key": "A", "held": true}, {"t": 1, "key": "A"}])", "/1/key: \"A\" while it is held"},
        {R"([{"t": 0, "click": "Canvas/Buy", "held": false}])",
         "/0/held: a release needs a held click on \"Canvas/Buy\" before it"},
        {R"([{"t": 0, "click": "Canvas/Buy", "held": true}, {"t": 1, "click": "Canvas/Sell", "held": false}])",
         "/1/held: a release needs a held click on \"Canvas/Sell\" before it"},
        {R"([{"t": 0, "click": "Canvas/Buy", "held": true}, {"t": 1, "pointer": "down", "x": 1, "y": 2}])",
         "/1/pointer: \"down\" while the pointer is already down"},
        {R"([{"t": 0, "wheel": "up", "x": 1, "y": 2}])", "/0/wheel: \"wheel\" must be a finite number"},
        {R"([{"t": 0, "wheel": -1, "x": 1}])", "/0: missing \"y\""},
        {R"([{"t": 0, "key": "F1", "click": "Canvas/Buy"}])",
         "/0: an event is one of \"pointer\", \"click\", \"key\" or \"wheel\", not several"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by the case before cannot satisfy the comparison.
        std::string error;
        EXPECT_EQ(take(ScriptedInput::parseText(c.json), error), nullptr) << c.json;
        EXPECT_EQ(error, c.error) << c.json;
    }
    std::string error;
    // Equal times are allowed, since only a step back is an error; the two events keep their order
    // in the array. Fractions such as 1.5 are valid positions.
    auto ok = take(ScriptedInput::parseText(R"([{"t": 0, "pointer": "move", "x": 1, "y": 2},
                                           {"t": 0, "pointer": "down", "x": 1.5, "y": 2}])"),
                   error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(ok->steps().size(), 2u);
    // An empty array is a valid timeline without events, not an error.
    EXPECT_TRUE(take(ScriptedInput::parse(JsonIn(Json::array())), error));
}

TEST(ScriptedInputTest, LoadErrorsNameTheFile) {
    const std::string dir = ::testing::TempDir();
    // Returns the full path, which the expected messages begin with. The stream is a temporary,
    // closed at the end of its statement, so the text is on disk before load() opens the file.
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir + name) << text;
        return dir + name;
    };
    std::string error;
    // The first element is valid and the second is not, so the message needs both the file's path
    // and the index 1.
    const std::string bad = write("bad_timeline.json", R"([{"t": 0, "pointer": "down", "x": 1, "y": 2},
        {"t": 0.5, "pointer": "hover", "x": 1, "y": 2}])");
    EXPECT_EQ(take(ScriptedInput::load(bad), error), nullptr);
    EXPECT_EQ(error, bad + ": /1/pointer: unknown pointer \"hover\" (expected \"down\", \"move\" or \"up\")");

    const std::string broken = write("broken_timeline.json", "[{\"t\": 0,\n \"pointer\": }]");
    EXPECT_EQ(take(ScriptedInput::load(broken), error), nullptr);
    EXPECT_EQ(error.rfind(broken + ": not valid JSON: line 2", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);

    // A file that cannot be opened is reported with the system's reason, and so reads differently
    // from one that opens but does not parse.
    EXPECT_EQ(take(ScriptedInput::load(dir + "no_such_timeline.json"), error), nullptr);
    EXPECT_EQ(error,
              dir + "no_such_timeline.json: cannot read the input timeline: No such file or directory");

    const std::string good =
        write("good_timeline.json", R"([{"t": 0.25, "pointer": "down", "x": 3, "y": 4}])");
    auto loaded = take(ScriptedInput::load(good), error);
    ASSERT_TRUE(loaded) << error;
    // Loading plays nothing: the event is still waiting for the first frame that is due to take
    // it.
    EXPECT_EQ(loaded->remaining(), 1u);
    std::remove(bad.c_str());
    std::remove(broken.c_str());
    std::remove(good.c_str());
}

TEST(ScriptedInputTest, HostileFilesAreRefusedInOneLine) {
    const std::string fixtures = std::string(TOPBIN_FIXTURE_DIR) + "/input/hostile/";
    // Larger than any timeline: refused by its size, before a byte is parsed (a sparse file).
    const std::string huge = ::testing::TempDir() + "huge_timeline.json";
    // The opening bracket alone would be a JSON error, so a message about size shows that the size
    // was checked first. 17u << 20 is 17 MB, one more than the limit; resizing adds the length
    // without writing that much data.
    std::ofstream(huge).put('[');
    std::filesystem::resize_file(huge, 17u << 20);
    struct Case {
        std::string file, error;
    };
    // 1e400 is beyond the largest double, about 1.8e308, so the number is refused while parsing
    // instead of becoming an infinity that later checks would have to catch.
    const Case cases[] = {
        {fixtures + "number_overflow.json", "not valid JSON: number overflow parsing '1e400'"},
        {huge, "cannot read the input timeline: larger than the 16 MB a data file may be"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        EXPECT_EQ(take(ScriptedInput::load(c.file), error), nullptr);
        EXPECT_EQ(error, c.file + ": " + c.error);
    }
    std::filesystem::remove(huge);
    // A name quoted back is one line however many newlines it holds, and cut to a sane length.
    std::string error;
    const std::string longName = fixtures + "long_key_name.json";
    EXPECT_EQ(take(ScriptedInput::load(longName), error), nullptr);
    // The doubled backslash stands for one in the message: each newline in the key name is written
    // out as the four characters \x0a.
    EXPECT_EQ(error.rfind(longName + ": /0/key: no key named \"K\\x0aK\\x0a", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    // The limit applies to the whole message, so the file's path counts towards it along with the
    // quoted name.
    EXPECT_LE(error.size(), kMaxLineBytes + 3);
}

// A window reports positions on the screen; a script or a driver may not. Off the screen the
// pointer stops at its edge, so a swipe never reads an infinite distance.
TEST_F(InputTest, PointerPositionsStayOnTheScreen) {
    struct Case {
        const char* json;
        Vec3 seen;
    };
    // The screen is 540 by 960 here, and each axis is limited on its own: in the third case x
    // stops at 540 while y keeps its 500. 1e39 is beyond the largest float, about 3.4e38, and 1e30
    // is within it, so both kinds of huge value are covered. The last case checks that a position
    // on the screen is left as it is.
    const Case cases[] = {
        {R"([{"t": 0, "pointer": "move", "x": 1e39, "y": -1e39}])", {540, 0, 0}},
        {R"([{"t": 0, "pointer": "move", "x": -3, "y": 1e30}])", {0, 960, 0}},
        {R"([{"t": 0, "pointer": "down", "x": 270, "y": 480}, {"t": 0.1, "pointer": "move", "x": 1e39, "y": 500}])",
         {540, 500, 0}},
        {R"([{"t": 0, "pointer": "move", "x": 270, "y": 480}])", {270, 480, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        engine.input().setSource(timeline(c.json));
        // Ten frames last about 0.167 s, which is past the latest event, at 0.1.
        for (int i = 0; i < 10; ++i)
            engine.frame(kStep);
        EXPECT_EQ(engine.input().mousePosition(), c.seen);
    }
    // Not a number from a device: the pointer reads 0 on that axis.
    engine.input().setSource(std::make_unique<EventInput>());
    // The third timeline pressed the pointer and no later one lifts it. A release with a frame to
    // itself comes before the finger lands.
    engine.input().pushPointer(PointerAction::Up, Vec2(10, 10));
    engine.frame(kStep);
    engine.input().pushTouch(1, TouchPhase::Began, Vec2(std::nanf(""), 2000));
    engine.frame(kStep);
    ASSERT_EQ(engine.input().touchCount(), 1);
    // The two axes are handled separately: the one that is not a number becomes 0, and 2000 stops
    // at the edge, 960. The touch and the pointer it drives must agree.
    EXPECT_EQ(engine.input().getTouch(0).position, Vec2(0, 960));
    EXPECT_EQ(engine.input().mousePosition(), Vec3(0, 960, 0));
}

TEST_F(InputTest, FirstFingerDrivesThePointer) {
    engine.input().setSource(std::make_unique<EventInput>());
    // Finger ids are the device's own and differ from the index given to getTouch: finger 7 is
    // touch 0 here.
    engine.input().pushTouch(7, TouchPhase::Began, Vec2(50, 60));
    engine.frame(kStep);
    ASSERT_EQ(engine.input().touchCount(), 1);
    EXPECT_EQ(engine.input().getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(engine.input().getTouch(0).fingerId, 7);
    EXPECT_TRUE(engine.input().getMouseButtonDown(0));
    EXPECT_EQ(engine.input().mousePosition(), Vec3(50, 60, 0));
    EXPECT_EQ(engine.input().getAxis("Mouse X"), 0.0f); // landing is not movement

    engine.input().pushTouch(7, TouchPhase::Moved, Vec2(55, 70));
    engine.frame(kStep);
    EXPECT_EQ(engine.input().getTouch(0).phase, TouchPhase::Moved);
    // From 50,60 to 55,70: the delta is measured from where the finger was in the frame before.
    EXPECT_EQ(engine.input().getTouch(0).deltaPosition, Vec2(5, 10));
    EXPECT_EQ(engine.input().mousePosition(), Vec3(55, 70, 0));
    EXPECT_TRUE(engine.input().getMouseButton(0));

    engine.input().pushTouch(8, TouchPhase::Began,
                             Vec2(300, 300)); // a second finger leaves the pointer alone
    engine.frame(kStep);
    ASSERT_EQ(engine.input().touchCount(), 2);
    // Finger 7 sent nothing this frame but is still down, so it stays in the list as Stationary
    // and keeps its index. The new finger is added after it.
    EXPECT_EQ(engine.input().getTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(engine.input().getTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(engine.input().mousePosition(), Vec3(55, 70, 0));

    engine.input().pushTouch(7, TouchPhase::Ended, Vec2(58, 72));
    // Finger 8 moves in the very frame in which finger 7 lifts, yet the pointer must follow the
    // lift to 58,72.
    engine.input().pushTouch(8, TouchPhase::Moved, Vec2(310, 300));
    engine.frame(kStep);
    EXPECT_EQ(engine.input().touchCount(), 2); // a lifted finger still counts in the frame it lifts
    EXPECT_EQ(engine.input().getTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(engine.input().getMouseButtonUp(0));
    EXPECT_EQ(engine.input().mousePosition(), Vec3(58, 72, 0));

    // The lifted finger leaves the list one frame later, and finger 8 moves down to index 0. It
    // does not inherit the pointer: the button stays up although a finger is still on the screen.
    engine.frame(kStep);
    ASSERT_EQ(engine.input().touchCount(), 1);
    EXPECT_EQ(engine.input().getTouch(0).fingerId, 8);
    EXPECT_FALSE(engine.input().getMouseButton(0));

    // A finger that lands and lifts between two frames: one frame Began, the next Ended,
    // whether it takes the pointer (9) or not (10, while 9 holds it).
    auto tapBetweenFrames = [&](int finger) {
        engine.input().pushTouch(finger, TouchPhase::Began, Vec2(1, 1));
        engine.input().pushTouch(finger, TouchPhase::Ended, Vec2(2, 2));
        engine.frame(kStep);
        // A new finger goes to the end of the list, after finger 8, which is down throughout. The
        // index is still good after the second frame because a lifted finger keeps its place in
        // the frame it lifts.
        const int last = engine.input().touchCount() - 1;
        EXPECT_EQ(engine.input().getTouch(last).fingerId, finger);
        EXPECT_EQ(engine.input().getTouch(last).phase, TouchPhase::Began);
        engine.frame(kStep);
        EXPECT_EQ(engine.input().getTouch(last).phase, TouchPhase::Ended);
        // From 1,1 to 2,2: the lift's own movement is reported with the Ended phase, not lost.
        EXPECT_EQ(engine.input().getTouch(last).deltaPosition, Vec2(1, 1));
    };
    tapBetweenFrames(9);
    // Finger 9 lands again and stays down, so it holds the pointer while finger 10 taps.
    engine.input().pushTouch(9, TouchPhase::Began, Vec2(5, 5));
    engine.frame(kStep);
    tapBetweenFrames(10);
    // The lift of finger 10 must not release a pointer that belongs to finger 9.
    EXPECT_TRUE(engine.input().getMouseButton(0));
}

TEST_F(InputTest, AFingerThatLandsAndMovesWithinOneFrameIsSeenLandingFirst) {
    engine.input().setSource(std::make_unique<EventInput>());
    // All three events arrive before one frame. If they merged, the touch would seem to begin at
    // 210,240 and the swipe would lose its first 140 units.
    engine.input().pushTouch(3, TouchPhase::Began, Vec2(200, 100));
    engine.input().pushTouch(3, TouchPhase::Moved, Vec2(204, 160));
    engine.input().pushTouch(3, TouchPhase::Moved, Vec2(210, 240));
    engine.frame(kStep);
    EXPECT_TRUE(engine.input().getMouseButtonDown(0));
    EXPECT_EQ(engine.input().mousePosition(), Vec3(200, 100, 0));
    EXPECT_EQ(engine.input().getTouch(0).position, Vec2(200, 100));
    engine.frame(kStep);
    EXPECT_EQ(engine.input().getTouch(0).phase, TouchPhase::Moved);
    // Both moves are taken in the second frame and add up from the landing point: 210 - 200 is 10
    // and 240 - 100 is 140. The vertical axis is a tenth of that, 14.
    EXPECT_EQ(engine.input().getTouch(0).deltaPosition, Vec2(10, 140));
    EXPECT_EQ(engine.input().mousePosition(), Vec3(210, 240, 0));
    EXPECT_FLOAT_EQ(engine.input().getAxis("Mouse Y"), 14.0f);
}

TEST_F(InputTest, KeysPressAndReleaseOnSeparateFrames) {
    engine.input().setSource(std::make_unique<EventInput>());
    // The press, its repeat, the release and another key's press are all queued before a single
    // frame, so the order in which they come out is what is tested.
    engine.input().pushKey(Key::Escape, true);
    engine.input().pushKey(Key::Escape, true); // auto-repeat is not a second press
    engine.input().pushKey(Key::Escape, false);
    engine.input().pushKey(Key::F1, true);
    engine.frame(kStep);
    EXPECT_TRUE(engine.input().getKeyDown(Key::Escape));
    EXPECT_TRUE(engine.input().getKey(Key::Escape));
    // F1 has no conflict of its own, but letting it pass the waiting release would change the
    // order in which the keys were used.
    EXPECT_FALSE(engine.input().getKeyDown(Key::F1)); // queued behind the Escape release
    // The release and the F1 press can share this frame because they concern different keys; only
    // a key's own press and release have to be kept apart.
    engine.frame(kStep);
    EXPECT_TRUE(engine.input().getKeyUp(Key::Escape));
    EXPECT_FALSE(engine.input().getKey(Key::Escape));
    EXPECT_TRUE(engine.input().getKeyDown(Key::F1));
    // Down and up last for one frame each, while held lasts until a release arrives, and F1 gets
    // none here.
    engine.frame(kStep);
    EXPECT_FALSE(engine.input().getKeyUp(Key::Escape));
    EXPECT_FALSE(engine.input().getKeyDown(Key::F1));
    EXPECT_TRUE(engine.input().getKey(Key::F1));
}

TEST_F(InputTest, ScriptedRunsIgnoreWindowEvents) {
    // The script's only event is due at 0.5 s, which is frame 30, so in the first frame any press
    // seen could come only from the pushed events.
    engine.input().setSource(timeline(R"([{"t": 0.5, "pointer": "down", "x": 1, "y": 1}])"));
    engine.input().pushPointer(PointerAction::Down, Vec2(20, 20));
    engine.input().pushKey(Key::Space, true);
    engine.frame(kStep);
    EXPECT_FALSE(engine.input().getMouseButton(0));
    EXPECT_FALSE(engine.input().getKey(Key::Space));
}

} // namespace
} // namespace topbin
