#pragma once
// A pointer timeline from a JSON file (tests, --input): an array of
//   {"t": seconds, "pointer": "down" | "move" | "up", "x": px, "y": px}
// t is real time since the engine started and never decreases; x, y are pixels from the
// bottom-left. Each frame applies, in order, the events due by the time the frame starts.

#include "engine/input/InputSource.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace topbin {

class JsonIn;

class ScriptedInput : public InputSource {
public:
    struct Step {
        double t = 0; ///< seconds of real time
        PointerAction action = PointerAction::Move;
        Vec2 position{0}; ///< pixels
    };

    /// Reads a timeline file; nullptr and a one-line error naming the file (and the element) if
    /// it cannot be read or is malformed.
    static std::unique_ptr<ScriptedInput> load(const std::string& file, std::string& error);
    /// Checks and takes a parsed timeline; nullptr and a one-line error naming the element.
    static std::unique_ptr<ScriptedInput> parse(const JsonIn& timeline, std::string& error);
    /// parse() of JSON text; a syntax error is "not valid JSON: line 1, column 2: ...".
    static std::unique_ptr<ScriptedInput> parseText(std::string_view text, std::string& error);

    void poll(double realTime, InputState& next) override;
    const std::vector<Step>& steps() const { return steps_; }
    /// Events not applied yet.
    size_t remaining() const { return steps_.size() - next_; }

private:
    std::vector<Step> steps_;
    size_t next_ = 0;
};

} // namespace topbin
