#include "engine/input/ScriptedInput.h"

#include "engine/core/FieldJson.h"
#include "engine/core/Log.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace topbin {
namespace {

// Frame start times are sums of steps: 30 steps of 1/60 s may land a hair under 0.5 s.
constexpr double kDueSlack = 1e-9;

bool readNumber(const Json& e, const char* key, double& out, std::string& error) {
    auto it = e.find(key);
    if (it == e.end()) {
        error = std::string("missing \"") + key + "\"";
        return false;
    }
    if (!it->is_number() || !std::isfinite(it->get<double>())) {
        error = std::string("\"") + key + "\" must be a finite number";
        return false;
    }
    out = it->get<double>();
    return true;
}

bool readStep(const Json& e, double previousT, bool& held, ScriptedInput::Step& step, std::string& error) {
    if (!e.is_object()) {
        error = "expected an object with \"t\", \"pointer\", \"x\" and \"y\"";
        return false;
    }
    for (auto it = e.begin(); it != e.end(); ++it)
        if (it.key() != "t" && it.key() != "pointer" && it.key() != "x" && it.key() != "y") {
            error = "unknown key \"" + it.key() + "\"";
            return false;
        }
    double t, x, y;
    if (!readNumber(e, "t", t, error)) return false;
    auto kind = e.find("pointer");
    if (kind == e.end()) {
        error = "missing \"pointer\"";
        return false;
    }
    if (!kind->is_string()) {
        error = "\"pointer\" must be \"down\", \"move\" or \"up\"";
        return false;
    }
    const std::string& name = kind->get_ref<const std::string&>();
    if (name == "down")
        step.action = PointerAction::Down;
    else if (name == "move")
        step.action = PointerAction::Move;
    else if (name == "up")
        step.action = PointerAction::Up;
    else {
        error = "unknown pointer \"" + name + "\" (expected \"down\", \"move\" or \"up\")";
        return false;
    }
    if (!readNumber(e, "x", x, error) || !readNumber(e, "y", y, error)) return false;
    if (t < 0) {
        error = "\"t\" is negative (" + toText(t) + ")";
        return false;
    }
    if (t < previousT) {
        error = "\"t\" goes back in time (" + toText(t) + " after " + toText(previousT) + ")";
        return false;
    }
    // A second press without a release (or the reverse) would be silently dropped.
    if (step.action == PointerAction::Down && held) {
        error = "\"down\" while the pointer is already down";
        return false;
    }
    if (step.action == PointerAction::Up && !held) {
        error = "\"up\" while the pointer is not down";
        return false;
    }
    if (step.action != PointerAction::Move) held = step.action == PointerAction::Down;
    step.t = t;
    step.position = Vec2(float(x), float(y));
    return true;
}

} // namespace

std::unique_ptr<ScriptedInput> ScriptedInput::parse(const JsonIn& in, std::string& error) {
    const Json& timeline = in.json();
    if (!timeline.is_array()) {
        error = "the timeline must be a JSON array of pointer events";
        return nullptr;
    }
    auto input = std::make_unique<ScriptedInput>();
    input->steps_.reserve(timeline.size());
    double previousT = 0;
    bool held = false;
    for (size_t i = 0; i < timeline.size(); ++i) {
        Step step;
        std::string why;
        if (!readStep(timeline[i], previousT, held, step, why)) {
            error = "element " + std::to_string(i) + ": " + why;
            return nullptr;
        }
        previousT = step.t;
        input->steps_.push_back(step);
    }
    return input;
}

std::unique_ptr<ScriptedInput> ScriptedInput::parseText(std::string_view text, std::string& error) {
    Json timeline;
    try {
        timeline = Json::parse(text);
    } catch (const Json::parse_error& e) {
        // The library's message names the line and column after a "[json.exception...] " tag.
        std::string what = e.what();
        size_t tag = what.find("] ");
        error = "not valid JSON: " + (tag == std::string::npos ? what : what.substr(tag + 2));
        return nullptr;
    }
    return parse(JsonIn(timeline), error);
}

std::unique_ptr<ScriptedInput> ScriptedInput::load(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + ": cannot open the input timeline";
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto input = parseText(text.str(), error);
    if (!input) error = file + ": " + error;
    return input;
}

void ScriptedInput::poll(double realTime, InputState& next) {
    while (next_ < steps_.size() && steps_[next_].t <= realTime + kDueSlack) {
        InputEvent e;
        e.kind = InputEvent::Kind::Pointer;
        e.action = steps_[next_].action;
        e.position = steps_[next_].position;
        if (!next.apply(e)) break; // a second press or release: next frame
        ++next_;
    }
}

} // namespace topbin
