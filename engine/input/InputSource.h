#pragma once
// Where input comes from: a source applies its events to the state of the frame being sampled.

#include "engine/input/Input.h"

#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace topbin {

struct InputEvent {
    enum class Kind : uint8_t { Pointer, Touch, Key, Wheel };
    Kind kind = Kind::Pointer;
    PointerAction action = PointerAction::Move; ///< pointer
    TouchPhase phase = TouchPhase::Moved;       ///< touch
    Key key = Key::Escape;                      ///< key
    bool down = false;                          ///< key
    int fingerId = 0;                           ///< touch
    Vec2 position{0};                           ///< pointer, touch and wheel (the mouse's place), pixels
    Vec2 wheel{0}; ///< wheel: notches, y positive away from the user, x positive to the right
};

/// What lies over the game (the UI): it sees every event before the game does and takes the
/// presses that land on it, with their moves and releases. It also says where a named element
/// is, so that a script can click it.
class InputRouter {
public:
    virtual ~InputRouter() = default;
    /// True when the event is the router's: the game's state never sees it. An event it does not
    /// take leaves it as it was, since a refused event comes back in the next frame.
    virtual bool take(const InputEvent& e) = 0;
    /// The pixel a click on the element at `path` lands on, or nullopt and `why` when a player
    /// could not click it there (hidden, covered, not pressable).
    virtual std::optional<Vec2> locate(std::string_view path, std::string& why) = 0;
};

/// The input of one frame as it is being sampled.
class InputState {
public:
    InputState();
    /// Applies one event, after the router has had its look. Returns false, changing nothing,
    /// when the event would be a second press or release of the same pointer, finger or key in
    /// this frame: the source then keeps it and what follows for the next frame, so a press and
    /// release within one frame are both seen.
    bool apply(const InputEvent& e);
    /// Who sees events first; nullptr: nobody.
    void setRouter(InputRouter* router) { router_ = router; }
    InputRouter* router() const { return router_; }
    /// Hears every event the state took, as it was given (before any clamping): a session
    /// recorder. Empty: nobody.
    void setTap(std::function<void(const InputEvent&)> tap) { tap_ = std::move(tap); }
    /// Pointer and touch positions from now on are clamped to [0, size] (a NaN becomes 0); until
    /// this is called only a NaN is changed.
    void setBounds(Vec2 size) { bounds_ = size; }

    Vec2 pointerPosition() const { return pointer_; }
    Vec2 pointerDelta() const { return pointerDelta_; }
    bool pointerHeld() const { return pointerHeld_; }
    bool pointerPressed() const { return pointerPressed_; }
    bool pointerReleased() const { return pointerReleased_; }
    int touchCount() const { return int(touches_.size()); }
    const Touch& touch(int i) const { return touches_[size_t(i)].touch; }
    bool keyHeld(Key k) const { return keyHeld_[size_t(k)]; }
    bool keyPressed(Key k) const { return keyPressed_[size_t(k)]; }
    bool keyReleased(Key k) const { return keyReleased_[size_t(k)]; }
    /// The wheel's notches in this frame that no scroll view took.
    Vec2 wheel() const { return wheel_; }

    /// Starts a frame: clears this frame's presses, releases and movement, drops lifted fingers.
    void beginFrame();
    /// Ends the sampling: touch phases and movement since the last frame.
    void endFrame();

private:
    enum class Owner : uint8_t { None, Mouse, Finger }; ///< what drives the primary pointer
    struct TouchSlot {
        Touch touch;
        Vec2 start{0};        ///< position when the frame began
        bool changed = false; ///< began or ended this frame
    };
    TouchSlot* findTouch(int fingerId);
    bool applyEvent(const InputEvent& e);
    bool applyPointer(const InputEvent& e);
    bool applyTouch(const InputEvent& e);
    bool applyKey(const InputEvent& e);
    void movePointer(Vec2 p);
    void followThrough();

    Vec2 pointer_{0}, pointerDelta_{0}, wheel_{0};
    Vec2 lastStep_{0}; ///< the last frame's movement of the held pointer
    bool pointerHeld_ = false, pointerPressed_ = false, pointerReleased_ = false;
    bool pointerChanged_ = false; ///< pressed or released this frame
    Owner owner_ = Owner::None;
    int ownerFinger_ = 0;
    InputRouter* router_ = nullptr;
    std::function<void(const InputEvent&)> tap_;
    std::optional<Vec2> bounds_;
    std::vector<TouchSlot> touches_;
    std::bitset<kKeyCount> keyHeld_, keyPressed_, keyReleased_, keyChanged_;
};

class InputSource {
public:
    virtual ~InputSource() = default;
    /// Applies the events due by `realTime` (seconds since the engine started) to `next`.
    virtual void poll(double realTime, InputState& next) = 0;
    /// An event from the window; sources that do not take them drop it.
    virtual void push(const InputEvent&) {}
};

/// No input at all: headless runs without a script.
class NoInput : public InputSource {
public:
    void poll(double, InputState&) override {}
};

/// The window's events, applied in the order they arrived at the next frame.
class EventInput : public InputSource {
public:
    EventInput() { queue_.reserve(64); }
    void poll(double realTime, InputState& next) override;
    void push(const InputEvent& e) override { queue_.push_back(e); }

private:
    std::vector<InputEvent> queue_; ///< kept for the next frame when a frame refuses one
};

} // namespace topbin
