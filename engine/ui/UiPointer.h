#pragma once
// Presses on the UI: which widget a press lands on, and which presses belong to the UI rather
// than to the game. The window feeds it the mouse and every finger (UiSystem::processEvent);
// headless runs and tests call it directly. Positions are screen pixels from the bottom-left.
//
// A press that lands on a widget that takes presses (see Widget::takesPointer) is the UI's until
// it is released: its moves and its release are the UI's too. A button or toggle acts when the
// press is released over the widget it began on; a slider follows the press; an open drop-down
// list takes the next press wherever it lands. Handlers run inside these calls.

#include "engine/core/Math.h"

#include <cstdint>

namespace topbin {

class Widget;

class UiPointer {
public:
    static constexpr int64_t kMouse = INT64_MIN; ///< the mouse's pointer id; fingers use their own

    /// A press begins; true when the UI takes it.
    static bool down(int64_t pointer, Vec2 position);
    /// The pointer moves; true while its press is the UI's. A mouse move also sets what is hovered.
    static bool move(int64_t pointer, Vec2 position);
    /// The press ends; true when it was the UI's.
    static bool up(int64_t pointer, Vec2 position);
    /// Down and up at one spot.
    static bool tap(Vec2 position);
    /// Whether a press of that pointer is the UI's now.
    static bool holds(int64_t pointer);

    /// The topmost widget that would take a press there (an open drop-down takes every press),
    /// or nullptr when the press would reach the game.
    static Widget* hitTest(Vec2 position);
    /// Forgets every press without acting (focus lost, scene changed).
    static void reset();
};

} // namespace topbin
