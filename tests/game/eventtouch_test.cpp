// The gesture reader over the pointer: phases, taps, swipes and their speed thresholds, and two
// fingers. Frames are 1/8 s, so that times and speeds come out exact.

#include "engine/Engine.h"
#include "engine/input/InputSource.h"
#include "game/GameComponents.h"
#include "game/shot/EventTouch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace topbin::test {
namespace {

// The tests push pointer or touch input into a bare Engine, step one frame and compare the names
// of the events raised with an expected list. SetUp hangs a listener on each of the reader's
// delegates, and each listener appends its name to the shared frameEvents. Because frame() empties
// that list before stepping, the result holds one frame's events in the order raised. Input must
// be pushed before the frame() that should see it, and the reader's public fields are read after
// that frame.
class EventTouchTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 0.125;

    void SetUp() override {
        registerGameComponents();
        engine.input().setSource(std::make_unique<EventInput>());
        reader = &EventTouch::share(engine);
        // Calling log(name) builds a listener. It keeps only the pointer to the name, which is
        // enough because the names are string literals and live as long as the program.
        auto log = [this](const char* name) {
            return [this, name](EventTouch&) { frameEvents.push_back(name); };
        };
        // The fixture's own address is the owner key for these subscriptions, which keeps them
        // apart from those the last test adds under another key.
        for (auto [e, name] : std::initializer_list<std::pair<EventTouch::EventTouchDelegate*, const char*>>{
                 {&reader->eventTouch, "touch"},
                 {&reader->eventSwipeLeft, "left"},
                 {&reader->eventSwipeRight, "right"},
                 {&reader->eventSwipeUp, "up"},
                 {&reader->eventSwipeDown, "down"},
                 {&reader->eventTap, "tap"},
                 {&reader->eventTouchBegan, "began"},
                 {&reader->eventTouchStationary, "stationary"},
                 {&reader->eventTouchMoved, "moved"},
                 {&reader->eventTouchEnded, "ended"},
                 {&reader->eventTouchMultiTouchBegan, "multiBegan"},
                 {&reader->eventTouchMultiTouchEnded, "multiEnded"}})
            e->add(this, log(name));
    }
    /// One frame; the events it raised, in order.
    std::vector<std::string> frame() {
        frameEvents.clear();
        engine.frame(kFrame);
        return frameEvents;
    }
    void pointer(PointerAction a, float x, float y) { engine.input().pushPointer(a, Vec2(x, y)); }
    using Seen = std::vector<std::string>;

    Engine engine;
    // Not owned: it points at a component whose object lives in the engine, so it dangles once
    // that object is destroyed.
    EventTouch* reader = nullptr;
    std::vector<std::string> frameEvents;
};

TEST_F(EventTouchTest, APressAndReleaseWithoutMovementIsATap) {
    // The plain touch event comes even with no pointer down, so its listeners must look at the
    // phase before they use a position.
    EXPECT_EQ(frame(), Seen{"touch"});
    EXPECT_EQ(reader->_phase, TouchPhase::Canceled) << "no pointer held";
    pointer(PointerAction::Down, 100, 200);
    EXPECT_EQ(frame(), (Seen{"began", "touch"}));
    EXPECT_EQ(reader->_phase, TouchPhase::Began);
    EXPECT_EQ(reader->_currentPos, Vec3(100, 200, 0));
    pointer(PointerAction::Up, 100, 200);
    EXPECT_EQ(frame(), (Seen{"tap", "ended", "touch"}));
    EXPECT_EQ(reader->_phase, TouchPhase::Ended);
}

TEST_F(EventTouchTest, AMovementIsMovedThenOneMoreMovedFrameThenStationary) {
    pointer(PointerAction::Down, 100, 200);
    frame();
    // Resting frames do not restart the movement's clock. The press, this frame and the movement
    // two frames after the press give 2 × 0.125 = 0.25 s below.
    EXPECT_EQ(frame(), (Seen{"stationary", "touch"}));
    pointer(PointerAction::Move, 130, 210);
    EXPECT_EQ(frame(), (Seen{"moved", "touch"}));
    EXPECT_EQ(reader->_deltaPos, Vec3(30, 10, 0));
    EXPECT_FLOAT_EQ(reader->_deltaTime, 0.25f) << "since the press";
    // The finger did not move in this frame, yet the phase stays Moved, while the delta is already
    // zero and the time is down to one frame.
    EXPECT_EQ(frame(), (Seen{"moved", "touch"})) << "compared with the position before the movement";
    EXPECT_EQ(reader->_deltaPos, Vec3(0));
    EXPECT_FLOAT_EQ(reader->_deltaTime, 0.125f);
    EXPECT_EQ(frame(), (Seen{"stationary", "touch"}));
    EXPECT_EQ(reader->_phase, TouchPhase::Stationary);
    pointer(PointerAction::Up, 130, 210);
    EXPECT_EQ(frame(), (Seen{"ended", "touch"})) << "it moved: no tap, and the last movement was zero";
}

// The last movement, 25 px in 0.5 s (50 px/s), 24 px (48 px/s) or 26 px (52 px/s), each way.
TEST_F(EventTouchTest, SwipesAtTheThresholdCountSidewaysButNotUpOrDown) {
    struct Case {
        float dx, dy;
        Seen swipe;
    };
    // At 0.5 s a movement of 25 px is 50 px/s, which is enough sideways, while up and down need
    // more than that. The last row passes both thresholds but gives only "right", so one release
    // raises one swipe at most. With {25, 25} nothing is raised, although 25 px to the right alone
    // would count.
    const Case cases[] = {{25, 0, {"right"}}, {-25, 0, {"left"}}, {0, 25, {}},         {0, -25, {}},
                          {26, 0, {"right"}}, {0, 26, {"up"}},    {0, -26, {"down"}},  {24, 0, {}},
                          {-24, 10, {}},      {25, 25, {}},       {30, -26, {"right"}}};
    // The same reader serves all rows; each row ends by lifting the pointer, so the next one
    // starts from a new press.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        pointer(PointerAction::Down, 300, 300);
        frame();
        // Three resting frames and the movement's own frame make 4 × 0.125 = 0.5 s, the time the
        // speeds in the table are based on.
        for (int i = 0; i < 3; ++i)
            frame(); // resting: the movement's time runs from the press
        pointer(PointerAction::Move, 300 + c.dx, 300 + c.dy);
        frame();
        ASSERT_FLOAT_EQ(reader->_deltaTime, 0.5f);
        pointer(PointerAction::Up, 300 + c.dx, 300 + c.dy);
        // A swipe is raised on release, ahead of "ended", and "tap" must be absent because the
        // pointer moved.
        Seen want = c.swipe;
        want.insert(want.end(), {"ended", "touch"});
        EXPECT_EQ(frame(), want);
    }
}

TEST_F(EventTouchTest, AFlickThatRestsAFrameBeforeLiftingIsNoSwipe) {
    pointer(PointerAction::Down, 300, 300);
    frame();
    // 300 px in one frame is 2400 px/s, far above the threshold, so only the rest that follows can
    // stop the swipe.
    pointer(PointerAction::Move, 300, 600);
    frame();
    frame(); // the finger rests: the last movement is zero
    pointer(PointerAction::Up, 300, 600);
    EXPECT_EQ(frame(), (Seen{"ended", "touch"}));
}

TEST_F(EventTouchTest, TwoFingersRaiseOnlyTheMultiTouchEvents) {
    engine.input().pushTouch(1, TouchPhase::Began, Vec2(100, 100));
    EXPECT_EQ(frame(), (Seen{"began", "touch"}));
    engine.input().pushTouch(2, TouchPhase::Began, Vec2(400, 400));
    // The plain touch event is held back too while two fingers count, so its listeners hear
    // nothing in these frames.
    EXPECT_EQ(frame(), Seen{"multiBegan"});
    EXPECT_EQ(frame(), Seen{"multiBegan"}) << "every frame while two are down";
    engine.input().pushTouch(2, TouchPhase::Ended, Vec2(400, 400));
    EXPECT_EQ(frame(), Seen{"multiBegan"}) << "a lifted finger counts in the frame it lifts";
    engine.input().pushTouch(1, TouchPhase::Moved, Vec2(120, 100));
    // Going back to one finger takes a frame of its own: the reader starts over at the remaining
    // finger with phase Began and no delta, but raises neither "began" nor "touch".
    EXPECT_EQ(frame(), Seen{"multiEnded"});
    EXPECT_EQ(reader->_phase, TouchPhase::Began);
    EXPECT_EQ(reader->_currentPos, Vec3(120, 100, 0));
    EXPECT_EQ(reader->_deltaPos, Vec3(0));
    EXPECT_EQ(frame(), (Seen{"moved", "touch"})) << "the earlier position was never taken back";
}

TEST_F(EventTouchTest, TheSingletonIsMadeOnDemandAndAgainAfterItsObjectGoes) {
    EXPECT_EQ(&EventTouch::share(engine), reader);
    EXPECT_EQ(reader->gameObject().name(), "EventTouchSingleTon");
    // The frame after this call lets the removal take effect before share() is asked again.
    engine.destroy(reader->gameObject());
    frame();
    EventTouch& again = EventTouch::share(engine);
    EXPECT_NE(&again, reader);
    // Quitting drops the single-touch subscribers and the object; the multi-touch ones stay.
    int multi = 0, single = 0, owner = 0;
    again.eventTouchMultiTouchBegan.add(&owner, [&](EventTouch&) { ++multi; });
    again.eventTouch.add(&owner, [&](EventTouch&) { ++single; });
    again.onApplicationQuit();
    EXPECT_EQ(again.eventTouch.listenerCount(), 0);
    // The count of one also shows that the new reader starts without the listener SetUp gave to
    // the old one.
    EXPECT_EQ(again.eventTouchMultiTouchBegan.listenerCount(), 1);
}

} // namespace
} // namespace topbin::test
