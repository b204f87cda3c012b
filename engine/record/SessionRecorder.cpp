/*
 * Builds a SessionRecord while the engine runs. The run loop reports pauses, screen sizes and the
 * start of each frame, and a tap on the engine's input adds the events a frame takes. frames_
 * counts the frames begun and numbers both sorts: what comes between frames belongs to the next
 * frame, input to the running one. Events are appended as they come, so they stay in frame order,
 * which excerpt() relies on.
 */
#include "engine/record/SessionRecorder.h"

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/record/BuildVersion.h"

#include <algorithm>

namespace topbin {

// Frames and events in `start` are dropped, so an existing record can serve as the header. The
// last size starts as the header's, so reporting that same size adds no event.
SessionRecorder::SessionRecorder(SessionRecord start) : record_(std::move(start)) {
    record_.version = std::string(buildVersion());
    record_.frames.clear();
    record_.events.clear();
    record_.from = 0;
    lastWidth_ = record_.width;
    lastHeight_ = record_.height;
}

SessionRecorder::~SessionRecorder() { detach(); }

void SessionRecorder::attach(Engine& engine) {
    detach();
    engine_ = &engine;
    engine.setRecorder(this);
    engine.input().setTap([this](const InputEvent& e) {
        SessionEvent s;
        // Input arrives after beginFrame() has counted the frame. With three frames begun, an
        // input belongs to frame 2, while note() would give a pause frame 3.
        s.frame = frames_ - 1;
        s.kind = SessionEvent::Kind::Input;
        s.input = e;
        record_.events.push_back(s);
    });
}

void SessionRecorder::detach() {
    if (!engine_) return;
    engine_->input().setTap(nullptr);
    // Another recorder may have taken the place since; it is left there.
    if (engine_->recorder() == this) engine_->setRecorder(nullptr);
    if (probe_) engine_->connectivity().setProbe(nullptr);
    engine_ = nullptr;
}

void SessionRecorder::watchConnectivity(Connectivity::Probe probe) {
    probe_ = std::move(probe);
    // attach() has to come first, as it does not install the probe itself.
    if (!engine_ || !probe_) return;
    engine_->connectivity().setProbe([this] { return online_; });
    noteOnline(probe_());
}

void SessionRecorder::noteOnline(bool online) {
    // onlineNoted_ lets the first answer through even when it equals the initial true, so a
    // watched session has an event to replay from.
    if (onlineNoted_ && online == online_) return;
    onlineNoted_ = true;
    online_ = online;
    SessionEvent e;
    e.kind = SessionEvent::Kind::Online;
    e.on = online;
    note(e);
}

void SessionRecorder::note(SessionEvent e) {
    e.frame = frames_;
    record_.events.push_back(e);
}

void SessionRecorder::notePause(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    SessionEvent e;
    e.kind = SessionEvent::Kind::Pause;
    e.on = paused;
    note(e);
}

void SessionRecorder::noteRelease() {
    SessionEvent e;
    e.kind = SessionEvent::Kind::Release;
    note(e);
}

void SessionRecorder::noteScreen(int width, int height) {
    if (width == lastWidth_ && height == lastHeight_) return;
    lastWidth_ = width, lastHeight_ = height;
    SessionEvent e;
    e.kind = SessionEvent::Kind::Screen;
    e.width = width, e.height = height;
    note(e);
}

void SessionRecorder::beginFrame(double dt) {
    // One answer per frame, whatever the game asks in between.
    if (probe_) noteOnline(probe_());
    record_.addFrame(dt);
    ++frames_;
}

SessionRecord SessionRecorder::excerpt(int64_t from, int64_t end) const {
    SessionRecord out;
    out.version = record_.version;
    out.seed = record_.seed;
    out.adSeed = record_.adSeed;
    out.adService = record_.adService;
    out.scene = record_.scene;
    out.mode = record_.mode;
    out.width = record_.width, out.height = record_.height;
    out.fullscreen = record_.fullscreen;
    out.fps = record_.fps;
    out.online = record_.online;
    out.headless = record_.headless;
    out.store = record_.store;
    // Clamping `end` first keeps 0 <= from <= end <= frames_. Frames before `from` stay in, since
    // a replay has to run them to reach the same state.
    end = std::clamp<int64_t>(end, 0, frames_);
    out.from = std::clamp<int64_t>(from, 0, end);
    int64_t left = end;
    for (const FrameRun& run : record_.frames) {
        if (left <= 0) break;
        // Cuts the run that crosses the end: runs of 600 and 50 with end 620 give 600 and 20.
        out.frames.push_back({std::min(run.count, left), run.dt});
        left -= run.count;
    }
    for (const SessionEvent& e : record_.events) {
        if (e.frame >= end) break;
        out.events.push_back(e);
    }
    return out;
}

// Searches from the newest event back, so the first match is the latest press.
int64_t SessionRecorder::lastPressAt(int64_t frame) const {
    for (auto it = record_.events.rbegin(); it != record_.events.rend(); ++it) {
        if (it->frame > frame || it->kind != SessionEvent::Kind::Input) continue;
        const InputEvent& in = it->input;
        if ((in.kind == InputEvent::Kind::Pointer && in.action == PointerAction::Down) ||
            (in.kind == InputEvent::Kind::Touch && in.phase == TouchPhase::Began))
            return it->frame;
    }
    return -1;
}

} // namespace topbin
