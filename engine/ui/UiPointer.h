#pragma once
// Presses on the UI: which widget a press lands on, and which presses belong to the UI rather
// than to the game. Positions are screen pixels from the bottom-left.
//
// In a frame, the input's events reach `take` as the frame's input is read (before any update):
// a press that lands on a widget that takes presses (see Widget::takesPointer) is the UI's until
// it is released, with its moves and its release, and the game never sees them. The widgets hear
// of them later in the frame, at the UI step (`dispatch`): a button or toggle acts when the press
// is released over the widget it began on; a slider follows the press; an open drop-down list
// takes the next press wherever it lands. Handlers run inside `dispatch`. down, move, up and tap
// take and dispatch at once.

#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace topbin {

class Component;
class UiSystem;
class Widget;

class UiPointer {
public:
    static constexpr int64_t kMouse = INT64_MIN; ///< the mouse's pointer id; fingers use their own

    /// The presses on the canvases of `ui`.
    explicit UiPointer(UiSystem& ui) : ui_(ui) {}

    enum class Action : uint8_t { Down, Move, Up, Cancel };

    /// Decides whether the event is the UI's and, if so (or for the mouse's hover), keeps it for
    /// the next dispatch. A down is the UI's when it lands on a widget; a move, up or cancel when
    /// its press is. Nothing runs here.
    bool take(int64_t pointer, Action action, Vec2 position);
    /// The kept events reach their widgets, in order; handlers run.
    void dispatch();

    /// A press begins; true when the UI takes it.
    bool down(int64_t pointer, Vec2 position);
    /// The pointer moves; true while its press is the UI's. A mouse move also sets what is hovered.
    bool move(int64_t pointer, Vec2 position);
    /// The press ends; true when it was the UI's.
    bool up(int64_t pointer, Vec2 position);
    /// Down and up at one spot.
    bool tap(Vec2 position);
    /// Whether a press of that pointer is the UI's now.
    bool holds(int64_t pointer) const;

    /// The topmost widget that would take a press there (an open drop-down takes every press),
    /// or nullptr when the press would reach the game.
    Widget* hitTest(Vec2 position) const;
    /// Forgets every press without acting (focus lost, scene changed).
    void reset();

private:
    UiSystem& ui_;
    struct Owned { ///< a press the UI has taken, as the input reads it
        int64_t pointer;
        std::weak_ptr<Component> widget;
        bool list; ///< on an open drop-down's list (or outside it, closing it)
    };
    struct Kept { ///< an event waiting for the dispatch
        Action action;
        int64_t pointer;
        Vec2 position;
        std::weak_ptr<Component> widget; ///< down: where it landed
        bool list;
        bool hover; ///< a move of the mouse that no press holds
    };
    struct Press { ///< a press as the widgets know it
        int64_t pointer;
        std::weak_ptr<Component> widget;
        bool list = false;
        int row = -1;  ///< list row pressed, -1 outside the rows
        Vec2 start{0}; ///< where it went down
    };
    Press* find(int64_t pointer);
    void drop(int64_t pointer);
    void pressDown(const Kept& k);
    void pressMove(const Kept& k);
    void pressUp(const Kept& k);
    void hover(Vec2 position);
    /// Hands a press that has moved far enough to the scroll view it lies in; true when it did.
    bool handOver(Press& p, Widget& w, Vec2 position);
    void run(const std::vector<Kept>& events);

    std::vector<Owned> owned_;
    std::vector<Kept> kept_;
    std::vector<Kept> running_; ///< the events being dispatched
    bool dispatching_ = false;
    std::vector<Press> presses_;
    std::weak_ptr<Component> hovered_;
};

} // namespace topbin
