#pragma once
// Plays a record into an engine: before each frame what the window did between frames (pauses,
// the UI letting go, the screen's size, the network), then the frame's own time step, with the
// recorded input events applied in the frame they were taken in.

#include "engine/record/SessionRecord.h"

#include <cstdint>

namespace topbin {

class Engine;

class SessionReplay {
public:
    /// Takes over the engine's input (and, when the record watched it, its connectivity).
    SessionReplay(const SessionRecord& record, Engine& engine);
    ~SessionReplay();
    SessionReplay(const SessionReplay&) = delete;
    SessionReplay& operator=(const SessionReplay&) = delete;

    bool done() const { return next_ >= record_.frameCount(); }
    /// Applies what came before the next frame (telling the engine's recorder, if it has one, as
    /// the window would) and returns that frame's time step. The screen keeps the recorded size,
    /// whatever a window's own is.
    double beginFrame();
    /// The frame that began last; -1 before the first.
    int64_t frame() const { return next_ - 1; }
    /// Whether the frame that began last runs unseen (before the record's "from").
    bool unseen() const { return record_.from > 0 && frame() < record_.from; }
    /// The first frame whose input the engine would not take as recorded (the replay went its own
    /// way there); -1 while every event was taken in its frame.
    int64_t divergedAt() const { return *divergedAt_; }

private:
    const SessionRecord& record_;
    Engine& engine_;
    int64_t next_ = 0;
    size_t event_ = 0; ///< the first event not applied yet
    size_t run_ = 0;   ///< the frame run of the next frame
    int64_t inRun_ = 0;
    bool online_ = true;
    bool watched_ = false;
    int width_, height_;
    std::shared_ptr<int64_t> divergedAt_ = std::make_shared<int64_t>(-1);
};

} // namespace topbin
