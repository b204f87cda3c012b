/*
 * Plays a record back into an engine. Each beginFrame() applies what was recorded before that
 * frame, sets the screen size and returns the frame's time step; the input source then hands over
 * the frame's input when polled. Both walk the same event list with their own cursor and skip the
 * other's events, and next_ ties them together. The record is held by reference and must outlive
 * the replay.
 */
#include "engine/record/SessionReplay.h"

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/record/SessionRecorder.h"
#include "engine/ui/UiSystem.h"

#include <memory>

namespace topbin {
namespace {

/// The recorded events, each in the frame that took it.
class RecordedInput : public InputSource {
public:
    RecordedInput(const std::vector<SessionEvent>& events, const int64_t& next,
                  std::shared_ptr<int64_t> divergedAt)
        : events_(events), next_(next), divergedAt_(std::move(divergedAt)) {}

    void poll(double, InputState& state) override {
        // beginFrame() has already moved next_ on, so the running frame is one less.
        const int64_t frame = next_ - 1;
        for (; cursor_ < events_.size() && events_[cursor_].frame <= frame; ++cursor_) {
            const SessionEvent& e = events_[cursor_];
            if (e.beforeFrame()) continue;
            // Refused (it waits for the next frame, as any source's does) or late: the run no
            // longer follows the record.
            const bool taken = state.apply(e.input);
            // Keeps the first frame that strayed; a negative value means none has.
            if ((!taken || e.frame < frame) && *divergedAt_ < 0) *divergedAt_ = frame;
            // Leaves before the loop's increment, so the cursor stays on the refused event and the
            // next poll tries it again.
            if (!taken) return;
        }
    }

private:
    const std::vector<SessionEvent>& events_;
    const int64_t& next_;
    std::shared_ptr<int64_t> divergedAt_;
    size_t cursor_ = 0;
};

} // namespace

SessionReplay::SessionReplay(const SessionRecord& record, Engine& engine)
    : record_(record), engine_(engine), width_(record.width), height_(record.height) {
    engine.input().setSource(std::make_unique<RecordedInput>(record.events, next_, divergedAt_));
    // Takes the first recorded answer at once, so that a question asked before the first frame
    // gets it too. Without such an event the engine's own probe is left alone.
    for (const SessionEvent& e : record.events)
        if (e.kind == SessionEvent::Kind::Online) {
            watched_ = true;
            online_ = e.on;
            break;
        }
    if (watched_) engine.connectivity().setProbe([this] { return online_; });
}

SessionReplay::~SessionReplay() {
    engine_.input().setSource(nullptr);
    if (watched_) engine_.connectivity().setProbe(nullptr);
}

double SessionReplay::beginFrame() {
    SessionRecorder* recorder = engine_.recorder();
    // Runs before next_ is raised, so it takes the events filed under the frame about to start.
    // Each is also passed to the recorder, if there is one, as the run loop would.
    for (; event_ < record_.events.size() && record_.events[event_].frame <= next_; ++event_) {
        const SessionEvent& e = record_.events[event_];
        switch (e.kind) {
        case SessionEvent::Kind::Input:
            break;
        case SessionEvent::Kind::Pause:
            if (e.on != engine_.applicationPaused()) engine_.applicationPause(e.on);
            if (recorder) recorder->notePause(e.on);
            break;
        case SessionEvent::Kind::Release:
            engine_.ui().pointer().reset();
            if (recorder) recorder->noteRelease();
            break;
        case SessionEvent::Kind::Screen:
            width_ = e.width, height_ = e.height;
            if (recorder) recorder->noteScreen(e.width, e.height);
            break;
        case SessionEvent::Kind::Online:
            online_ = e.on;
            if (recorder) recorder->noteOnline(e.on);
            break;
        }
    }
    engine_.screen().setSize(width_, height_);
    // Moves on once a run is used up. Runs {2, a} and {1, b} give a, a, b, and then 0 for each
    // call past the end.
    while (run_ < record_.frames.size() && inRun_ >= record_.frames[run_].count) {
        ++run_;
        inRun_ = 0;
    }
    const double dt = run_ < record_.frames.size() ? record_.frames[run_].dt : 0;
    ++inRun_;
    ++next_;
    return dt;
}

} // namespace topbin
