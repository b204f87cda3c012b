#pragma once
// Keeps a session as it runs, for a replay: the run loop says what happened between frames and
// each frame's time step; the input events come from the engine's input as each frame takes them.
// The game finds it through Engine::recorder() (to save the turn just played).

#include "engine/platform/Connectivity.h"
#include "engine/record/SessionRecord.h"

#include <cstdint>

namespace topbin {

class Engine;

class SessionRecorder {
public:
    /// `start` holds the session's header and store; its version is set to this build's.
    explicit SessionRecorder(SessionRecord start);
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    /// Hears the engine's input from now on and makes itself the engine's recorder.
    void attach(Engine& engine);
    void detach();
    /// Answers the engine's connectivity from `probe`, asked once before each frame (and once
    /// now), so that a replay can give every frame the same answer.
    void watchConnectivity(Connectivity::Probe probe);

    /// A replay records itself too (its record is the one it plays); the game saves nothing then.
    bool replaying() const { return replaying_; }
    void setReplaying(bool on) { replaying_ = on; }

    // ---- between frames: what the window did to the engine ----
    void notePause(bool paused);
    /// The UI let go of every press (the window lost the focus).
    void noteRelease();
    /// The engine's screen size; noted only when it changes.
    void noteScreen(int width, int height);
    /// Whether the device is online; noted only when it changes.
    void noteOnline(bool online);

    /// A frame of `dt` seconds starts now.
    void beginFrame(double dt);
    /// The frame that began last (the one running, for game code); -1 before the first.
    int64_t frame() const { return frames_ - 1; }
    int64_t frames() const { return frames_; }

    /// The session so far.
    const SessionRecord& record() const { return record_; }
    /// Frames [0, end) of the session, of which a replay shows those from `from` on: a turn.
    SessionRecord excerpt(int64_t from, int64_t end) const;
    /// The frame of the last pointer or touch press at or before `frame`; -1 when there is none.
    int64_t lastPressAt(int64_t frame) const;

private:
    void note(SessionEvent e);

    SessionRecord record_;
    Engine* engine_ = nullptr;
    Connectivity::Probe probe_;
    bool online_ = true;
    bool onlineNoted_ = false;
    int64_t frames_ = 0;
    bool paused_ = false;
    bool replaying_ = false;
    int lastWidth_ = 0, lastHeight_ = 0;
};

} // namespace topbin
