#pragma once
// An input timeline from a JSON file (tests, --input): an array of
//   {"t": seconds, "pointer": "down" | "move" | "up", "x": px, "y": px}   the pointer
//   {"t": seconds, "click": "Scoreboard/TopBar/Pause"}                    a press and release at the
//                                                                         centre of a UI element
//   {"t": seconds, "key": "Escape"}                                       a key pressed and released
//   {"t": seconds, "wheel": notches, "x": px, "y": px}                    the mouse wheel turned
//                                                                         (positive: away from
//                                                                         the user) with the
//                                                                         mouse at x, y
//   "held": true on a click or a key presses and holds it; a later "held": false on the same
//   element or key releases it (a held click lifts where it went down).
// t is real time since the engine started and never decreases; x, y are pixels from the
// bottom-left. Each frame applies, in order, the events due by the time the frame starts. A click
// lands where the element is laid out when it comes due, and goes through the UI's hit-testing as
// a mouse's press does; an element a player could not click there (hidden, covered) is an error
// in the log and nothing is pressed. A key's release comes in the frame after its press.

#include "engine/core/Result.h"
#include "engine/input/InputSource.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace topbin {

class JsonIn;

class ScriptedInput : public InputSource {
public:
    struct Step {
        enum class Kind : uint8_t { Pointer, Click, Key, Wheel };
        Kind kind = Kind::Pointer;
        double t = 0;                               ///< seconds of real time
        PointerAction action = PointerAction::Move; ///< pointer
        Vec2 position{0};                           ///< pointer, pixels
        std::string target;                         ///< click: the UI element's object path
        Key key = Key::Escape;                      ///< key
        std::optional<bool> held;                   ///< click, key: only the press, or only the release
        float notches = 0;                          ///< wheel
    };

    /// Reads a timeline file, or says in one line, naming the file and the JSON path of the
    /// fault, why it cannot be read or is malformed.
    static Result<std::unique_ptr<ScriptedInput>> load(const std::string& file);
    /// Checks and takes a parsed timeline; a fault is one line naming the JSON path.
    static Result<std::unique_ptr<ScriptedInput>> parse(const JsonIn& timeline);
    /// parse() of JSON text; a syntax error is "not valid JSON: line 1, column 2: ...".
    static Result<std::unique_ptr<ScriptedInput>> parseText(std::string_view text);

    /// The first click whose path holds a name that `known` does not know, as one line naming
    /// the file and the JSON path; success when every name is known.
    Status checkClickNames(const std::function<bool(std::string_view)>& known) const;

    void poll(double realTime, InputState& next) override;
    const std::vector<Step>& steps() const { return steps_; }
    /// Entries not begun yet, plus the events of a begun click or key still waiting for a frame.
    size_t remaining() const { return steps_.size() - next_ + (pending_.size() - pendingNext_); }
    /// When the next event is due: 0 while a begun click or key still has one waiting, otherwise
    /// the next entry's t; infinity when nothing is left.
    double nextDue() const;

private:
    void begin(size_t index, InputState& next);

    std::string origin_ = "input timeline"; ///< the file, for the log
    std::vector<Step> steps_;
    size_t next_ = 0;
    std::vector<InputEvent> pending_; ///< what the step begun last expands to, not applied yet
    std::optional<Vec2> heldAt_;      ///< where a held click went down
    size_t pendingNext_ = 0;
};

} // namespace topbin
