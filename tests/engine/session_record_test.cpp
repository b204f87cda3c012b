// A session kept by the recorder and played back into a fresh engine: every frame sees the same
// time step, input, pause, screen size and network as the session did; the record reads back to
// the same text; a turn's excerpt replays the session's first frames, the early ones unseen.

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/record/BuildVersion.h"
#include "engine/record/SessionRecord.h"
#include "engine/record/SessionRecorder.h"
#include "engine/record/SessionReplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace topbin {
namespace {

// What game code could read of one frame.
std::string observe(Engine& e) {
    Input& in = e.input();
    char line[400];
    std::snprintf(
        line, sizeof line,
        "real %a dt %a paused %d screen %dx%d online %d pointer %g,%g %d%d%d touches %d keys %d%d%d",
        e.time().realTimeAsDouble(), double(e.time().unscaledDeltaTime()), e.applicationPaused(),
        e.screen().width(), e.screen().height(), e.connectivity().reachable(), double(in.mousePosition().x),
        double(in.mousePosition().y), in.getMouseButtonDown(0), in.getMouseButton(0), in.getMouseButtonUp(0),
        in.touchCount(), in.getKeyDown(Key::F1), in.getKey(Key::F1), in.getKeyUp(Key::F1));
    return line;
}

// A window's session: uneven frames, a press and a touch, a key pressed twice in one frame (the
// second press waits for the next frame), the window in the background for a while, resized,
// losing the focus, and the network dropping out.
struct Session {
    SessionRecord start;
    std::vector<std::string> seen;
    std::unique_ptr<SessionRecorder> recorder;
    SessionRecord record;
};

Session playSession() {
    Session s;
    s.start.scene = "GamePlay";
    s.start.headless = false;
    s.start.store = {{"coins", PrefKind::Int, 5, ""}, {"mode", PrefKind::Text, 0, "practice"}};
    Engine engine;
    s.recorder = std::make_unique<SessionRecorder>(s.start);
    SessionRecorder& recorder = *s.recorder;
    recorder.attach(engine);
    engine.input().setSource(std::make_unique<EventInput>());
    int frame = 0;
    recorder.watchConnectivity([&frame] { return frame < 9 || frame > 12; });
    const double steps[] = {1.0 / 60, 0.0213, 0.0167, 0.1,    0.1,    0.0166, 0.0171, 0.03,
                            0.0162,   0.0167, 0.0167, 0.0167, 0.0167, 0.25,   0.0167, 0.0167};
    for (double dt : steps) {
        switch (frame) {
        case 1:
            engine.input().pushPointer(PointerAction::Down, Vec2(100, 120));
            engine.input().pushPointer(PointerAction::Move, Vec2(110, 180));
            break;
        case 2:
            engine.input().pushPointer(PointerAction::Up, Vec2(120, 300));
            engine.input().pushTouch(3, TouchPhase::Began, Vec2(400.5f, 50.25f));
            engine.input().pushKey(Key::F1, true);
            engine.input().pushKey(Key::F1, false);
            engine.input().pushKey(Key::F1, true);
            engine.input().pushKey(Key::F1, false);
            break;
        case 4:
            engine.applicationPause(true);
            recorder.notePause(true);
            engine.input().pushPointer(PointerAction::Move, Vec2(5000, -3)); // waits for the game
            break;
        case 7:
            engine.applicationPause(false);
            recorder.notePause(false);
            engine.input().pushTouch(3, TouchPhase::Ended, Vec2(410, 60));
            break;
        case 10:
            engine.screen().setSize(960, 540);
            recorder.noteScreen(960, 540);
            recorder.noteRelease();
            break;
        }
        recorder.beginFrame(dt);
        engine.frame(dt);
        s.seen.push_back(observe(engine));
        ++frame;
    }
    recorder.detach();
    s.record = recorder.record();
    return s;
}

// A replay into a fresh engine; with `again`, recorded itself as a replay is.
std::vector<std::string> replay(const SessionRecord& record, std::vector<bool>* unseen = nullptr,
                                std::string* again = nullptr) {
    Engine engine({record.width, record.height});
    SessionRecorder recorder(record);
    if (again) recorder.attach(engine);
    SessionReplay player(record, engine);
    std::vector<std::string> seen;
    while (!player.done()) {
        const double dt = player.beginFrame();
        if (again) recorder.beginFrame(dt);
        engine.frame(dt);
        seen.push_back(observe(engine));
        if (unseen) unseen->push_back(player.unseen());
    }
    EXPECT_EQ(player.divergedAt(), -1);
    if (again) *again = sessionRecordText(recorder.record());
    return seen;
}

TEST(SessionRecordTest, AReplayGivesEveryFrameWhatTheSessionGot) {
    const Session s = playSession();
    ASSERT_EQ(s.record.frameCount(), 16);
    EXPECT_EQ(s.record.version, buildVersion());
    // Each event is kept in the frame that took it, not the one it was pushed before: F1's four
    // changes, pushed before frame 2, queue behind the touch (frame 3, a frame takes one change of
    // each), then wait out the pause (frames 4 to 6) and come one a frame.
    std::vector<int64_t> keyFrames;
    for (const SessionEvent& e : s.record.events)
        if (e.kind == SessionEvent::Kind::Input && e.input.kind == InputEvent::Kind::Key)
            keyFrames.push_back(e.frame);
    EXPECT_EQ(keyFrames, (std::vector<int64_t>{3, 7, 8, 9}));
    std::string again;
    EXPECT_EQ(replay(s.record, nullptr, &again), s.seen);
    EXPECT_EQ(again, sessionRecordText(s.record)) << "a replay records itself as the session";

    // Through the file's text: the same record, the same frames.
    const std::string text = sessionRecordText(s.record);
    Result<SessionRecord> read = parseSessionRecord(text, buildVersion());
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(sessionRecordText(*read), text);
    EXPECT_EQ(read->store.size(), 2u);
    EXPECT_EQ(replay(*read), s.seen);
}

TEST(SessionRecordTest, AnExcerptReplaysTheFirstFramesAndShowsThoseFromItsTurn) {
    const Session s = playSession();
    struct Case {
        int64_t from, end;
    };
    for (Case c : {Case{0, 16}, Case{5, 11}, Case{3, 4}, Case{14, 40}}) {
        SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.end));
        const SessionRecord excerpt = s.recorder->excerpt(c.from, c.end);
        const int64_t end = std::min<int64_t>(c.end, 16);
        EXPECT_EQ(excerpt.frameCount(), end);
        EXPECT_EQ(excerpt.from, c.from);
        EXPECT_EQ(excerpt.store.size(), 2u);
        std::vector<bool> unseen;
        const std::vector<std::string> seen = replay(excerpt, &unseen);
        EXPECT_EQ(seen, std::vector<std::string>(s.seen.begin(), s.seen.begin() + end));
        for (int64_t f = 0; f < end; ++f)
            EXPECT_EQ(unseen[size_t(f)], f < c.from) << f;
    }
}

} // namespace
} // namespace topbin
