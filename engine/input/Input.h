#pragma once
// Pointer, touch and keyboard state, sampled once at the start of every frame from a source.
// Each engine owns one; components read it through Component::input(); the primary pointer is the mouse or,
// on a touch screen, the first finger down. Screen positions are pixels from the bottom-left corner.

#include "engine/core/Math.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace topbin {

class InputRouter;
class InputSource;
class InputState;
struct InputEvent;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0};      ///< pixels
    Vec2 deltaPosition{0}; ///< pixels moved since the last frame; zero in the frame it began
    TouchPhase phase = TouchPhase::Began;
};

// clang-format off
enum class Key {
    Escape, Return, Space, Tab, Backspace, Delete,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9
};
// clang-format on
constexpr int kKeyCount = int(Key::Alpha9) + 1;

/// A key's name as written above ("Escape", "F1", "A", "Alpha0").
std::string_view keyName(Key key);
/// The key of that name, or nullopt.
std::optional<Key> keyNamed(std::string_view name);

enum class PointerAction { Down, Move, Up };

class Input {
public:
    Input();
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    /// Samples the source for the frame that starts at `realTime` seconds.
    void beginFrame(double realTime);
    /// Where events come from from now on; nullptr means none. The state read so far stays.
    void setSource(std::unique_ptr<InputSource> source);
    InputSource& source();
    /// Who sees each event before the game does (the UI); nullptr: the game sees everything.
    void setRouter(InputRouter* router);
    /// The screen in pixels: pointer and touch positions are kept inside it, whatever a window or
    /// a script reports.
    void setScreenSize(Vec2 size);
    /// Hears every event a frame takes from the source, as the source gave it (a session
    /// recorder); empty: nobody.
    void setTap(std::function<void(const InputEvent&)> tap);

    // ---- for game code (all of this frame) ----
    /// Primary pointer position in pixels, z = 0; it keeps its last value after a release.
    Vec3 mousePosition() const;
    /// Button 0 is the primary pointer; other buttons are never pressed.
    bool getMouseButtonDown(int button) const;
    bool getMouseButton(int button) const;
    bool getMouseButtonUp(int button) const;
    /// "Mouse X", "Mouse Y": the pointer's movement this frame, pixels × 0.1. Others log an error and read 0.
    float getAxis(std::string_view name) const;
    /// Fingers on the screen, including those lifted this frame.
    int touchCount() const;
    Touch getTouch(int index) const;
    bool getKeyDown(Key key) const;
    bool getKey(Key key) const;
    bool getKeyUp(Key key) const;
    /// The mouse wheel's notches this frame (y positive away from the user) that the UI left.
    Vec2 mouseScrollDelta() const;

    // ---- for the window: events for the event-driven source, dropped by any other source ----
    void pushPointer(PointerAction action, Vec2 position);
    /// Began, Moved, Ended or Canceled (Stationary is implied and ignored).
    void pushTouch(int fingerId, TouchPhase phase, Vec2 position);
    void pushKey(Key key, bool down);
    /// The wheel turned by `notches` with the mouse at `position`.
    void pushWheel(Vec2 position, Vec2 notches);

private:
    /// This frame's state.
    const InputState& state() const;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace topbin
