/*
 * Reads a JSON input timeline into checked steps and plays them into the frame's input state.
 * Loading runs text through the JSON parser and then entry by entry through readStep, with one
 * Held record carried along so that presses and releases are matched before anything plays.
 * Playing is a single forward pass: poll lets begin expand one due step into pending events,
 * offers them to the state, and stops for the frame when one is refused. A step is not begun until
 * the events of the one before it have been taken.
 */
#include "engine/input/ScriptedInput.h"

#include "engine/core/FieldJson.h"
#include "engine/core/Log.h"
#include "engine/scene/AssetPaths.h"
#include "engine/scene/JsonText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace topbin {
namespace {

using Step = ScriptedInput::Step;

// Frame start times are sums of steps: 30 steps of 1/60 s may land a hair under 0.5 s.
constexpr double kDueSlack = 1e-9;

// A fault at a JSON path below the entry ("" for the entry itself).
struct Fault {
    // parse() puts the entry's index in front of `at`: a bad "x" in the fourth entry is reported
    // as "/3/x: ...".
    std::string at, why;
};

// Writes `out` only on success. A missing key is reported at the entry itself, since there is no
// value to point at; a bad value is reported at its key.
bool readNumber(const Json& e, const char* key, double& out, Fault& fault) {
    auto it = e.find(key);
    if (it == e.end()) {
        fault = {"", std::string("missing \"") + key + "\""};
        return false;
    }
    if (!it->is_number() || !std::isfinite(it->get<double>())) {
        fault = {key, std::string("\"") + key + "\" must be a finite number"};
        return false;
    }
    out = it->get<double>();
    return true;
}

// `held` is the pointer's state after the entries before this one, shared with clicks. It changes
// only once the whole entry has passed its checks.
bool readPointer(const Json& e, bool& held, Step& step, Fault& fault) {
    const Json& kind = e["pointer"];
    if (!kind.is_string()) {
        fault = {"pointer", "\"pointer\" must be \"down\", \"move\" or \"up\""};
        return false;
    }
    const std::string& name = kind.get_ref<const std::string&>();
    if (name == "down")
        step.action = PointerAction::Down;
    else if (name == "move")
        step.action = PointerAction::Move;
    else if (name == "up")
        step.action = PointerAction::Up;
    else {
        fault = {"pointer", "unknown pointer \"" + name + "\" (expected \"down\", \"move\" or \"up\")"};
        return false;
    }
    double x, y;
    if (!readNumber(e, "x", x, fault) || !readNumber(e, "y", y, fault)) return false;
    // A second press without a release (or the reverse) would be silently dropped.
    if (step.action == PointerAction::Down && held) {
        fault = {"pointer", "\"down\" while the pointer is already down"};
        return false;
    }
    if (step.action == PointerAction::Up && !held) {
        fault = {"pointer", "\"up\" while the pointer is not down"};
        return false;
    }
    // A move leaves the state alone, so it is accepted both with the pointer up and in the middle
    // of a drag.
    if (step.action != PointerAction::Move) held = step.action == PointerAction::Down;
    step.position = Vec2(float(x), float(y));
    return true;
}

// "held": true presses and keeps the press, "held": false lifts it; without it, both at once.
bool readHeld(const Json& e, std::optional<bool>& out, Fault& fault) {
    auto it = e.find("held");
    // An absent key leaves `out` untouched, which is empty in a fresh Step; the callers tell that
    // third state apart from true and false.
    if (it == e.end()) return true;
    if (!it->is_boolean()) {
        fault = {"held", "\"held\" must be true (press and hold) or false (release)"};
        return false;
    }
    out = it->get<bool>();
    return true;
}

// A held click and its release must name the same path: after "A/B" with "held": true, only "A/B"
// with "held": false is accepted, not "A/C". A plain click needs the pointer up and leaves `held`
// and `heldClick` as they were.
bool readClick(const Json& e, bool& held, std::string& heldClick, Step& step, Fault& fault) {
    const Json& path = e["click"];
    const std::string* text = path.is_string() ? &path.get_ref<const std::string&>() : nullptr;
    // Refuses paths with an empty name in them, such as "/A", "A/" or "A//B", so splitting at the
    // slashes later yields real names only.
    if (!text || text->empty() || text->front() == '/' || text->back() == '/' ||
        text->find("//") != std::string::npos) {
        fault = {"click", "\"click\" must be the path of a UI element, such as \"Scoreboard/TopBar/Pause\""};
        return false;
    }
    if (!readHeld(e, step.held, fault)) return false;
    // An empty optional does not equal false, so a plain click goes on to the branches below.
    if (step.held == false) {
        // After a pointer "down" entry `held` is true but `heldClick` is empty, which matches no
        // path: a press made that way cannot be lifted by a click's release.
        if (!held || heldClick != *text) {
            fault = {"held", "a release needs a held click on \"" + *text + "\" before it"};
            return false;
        }
        held = false;
        heldClick.clear();
    } else if (held) {
        fault = {"click", "\"click\" while the pointer is down"};
        return false;
    } else if (step.held) {
        held = true;
        heldClick = *text;
    }
    step.target = *text;
    return true;
}

// `keysHeld` is indexed by the key's value, so it must have kKeyCount entries, as Held gives it.
bool readKey(const Json& e, std::vector<bool>& keysHeld, Step& step, Fault& fault) {
    const Json& name = e["key"];
    if (!name.is_string()) {
        fault = {"key", "\"key\" must be the name of a key, such as \"Escape\" or \"F1\""};
        return false;
    }
    auto key = keyNamed(name.get_ref<const std::string&>());
    if (!key) {
        fault = {"key", "no key named \"" + name.get<std::string>() +
                            "\" (Escape, Return, Space, Tab, F1 to F12, A to Z, Alpha0 to Alpha9, "
                            "the arrows, ...)"};
        return false;
    }
    if (!readHeld(e, step.held, fault)) return false;
    const bool down = keysHeld[size_t(*key)];
    if (step.held == false && !down) {
        fault = {"held", "a release of \"" + name.get<std::string>() + "\" while it is not held"};
        return false;
    }
    // Covers both a plain press and a hold, since neither can press a key that is already down.
    if (step.held != false && down) {
        fault = {"key", "\"" + name.get<std::string>() + "\" while it is held"};
        return false;
    }
    // Tests whether "held" was given, not its value: a plain press ends with the key up and needs
    // no record.
    if (step.held) keysHeld[size_t(*key)] = *step.held;
    step.key = *key;
    return true;
}

// What would be down after the entries read so far. It exists only while parsing; during play,
// heldAt_ remembers a held click.
struct Held {
    bool pointer = false;
    std::string click; ///< the element a held click pressed
    std::vector<bool> keys = std::vector<bool>(size_t(kKeyCount), false);
};

// Does not look at Held, so the wheel may turn while the pointer or a key is down.
bool readWheel(const Json& e, Step& step, Fault& fault) {
    double notches, x, y;
    if (!readNumber(e, "wheel", notches, fault) || !readNumber(e, "x", x, fault) ||
        !readNumber(e, "y", y, fault))
        return false;
    step.notches = float(notches);
    step.position = Vec2(float(x), float(y));
    return true;
}

// The kind is settled first because it decides which other keys are allowed and which reader runs.
// The readers index their own key without looking for it, relying on the count of kinds here.
bool readStep(const Json& e, double previousT, Held& held, Step& step, Fault& fault) {
    if (!e.is_object()) {
        fault = {"", "expected an object with \"t\" and one of \"pointer\", \"click\", \"key\" or \"wheel\""};
        return false;
    }
    const int kinds = int(e.contains("pointer")) + int(e.contains("click")) + int(e.contains("key")) +
                      int(e.contains("wheel"));
    if (kinds != 1) {
        fault = {"", kinds == 0
                         ? "missing \"pointer\", \"click\", \"key\" or \"wheel\""
                         : "an event is one of \"pointer\", \"click\", \"key\" or \"wheel\", not several"};
        return false;
    }
    step.kind = e.contains("pointer") ? Step::Kind::Pointer
                : e.contains("click") ? Step::Kind::Click
                : e.contains("key")   ? Step::Kind::Key
                                      : Step::Kind::Wheel;
    const bool placed = step.kind == Step::Kind::Pointer || step.kind == Step::Kind::Wheel;
    // A misspelt key must fail: if "hold" were ignored, a press meant to last would become a plain
    // click.
    for (auto it = e.begin(); it != e.end(); ++it) {
        const std::string& k = it.key();
        const bool known = k == "t" || k == "pointer" || k == "click" || k == "key" || k == "wheel" ||
                           ((k == "x" || k == "y") && placed) ||
                           (k == "held" && (step.kind == Step::Kind::Click || step.kind == Step::Kind::Key));
        if (!known) {
            fault = {k, (k == "x" || k == "y") ? "\"" + k + "\" belongs to pointer and wheel events only"
                        : k == "held"          ? "\"held\" belongs to clicks and keys only"
                                               : "unknown key \"" + k + "\""};
            return false;
        }
    }
    double t;
    if (!readNumber(e, "t", t, fault)) return false;
    if (t < 0) {
        fault = {"t", "\"t\" is negative (" + toText(t) + ")"};
        return false;
    }
    // Equal times pass, and such entries play in file order. parse() starts previousT at 0, so a
    // first entry at 0 is fine.
    if (t < previousT) {
        fault = {"t", "\"t\" goes back in time (" + toText(t) + " after " + toText(previousT) + ")"};
        return false;
    }
    step.t = t;
    switch (step.kind) {
    case Step::Kind::Pointer:
        if (!readPointer(e, held.pointer, step, fault)) return false;
        // A pointer "up" also ends a held click. Without this, holding "A", then "up", then
        // "down", then releasing "A" would be accepted, although the second press was not a click.
        if (!held.pointer) held.click.clear();
        return true;
    case Step::Kind::Click:
        return readClick(e, held.pointer, held.click, step, fault);
    case Step::Kind::Key:
        return readKey(e, held.keys, step, fault);
    case Step::Kind::Wheel:
        return readWheel(e, step, fault);
    }
    return true;
}

InputEvent pointerEvent(PointerAction action, Vec2 position) {
    InputEvent e;
    e.kind = InputEvent::Kind::Pointer;
    e.action = action;
    e.position = position;
    return e;
}

InputEvent keyEvent(Key key, bool down) {
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.key = key;
    e.down = down;
    return e;
}

} // namespace

// Stops at the first fault and returns no partial timeline. A press still held at the last entry
// is accepted.
Result<std::unique_ptr<ScriptedInput>> ScriptedInput::parse(const JsonIn& in) {
    const Json& timeline = in.json();
    if (!timeline.is_array()) return Status::failure("the timeline must be a JSON array of input events");
    auto input = std::make_unique<ScriptedInput>();
    input->steps_.reserve(timeline.size());
    double previousT = 0;
    Held held;
    for (size_t i = 0; i < timeline.size(); ++i) {
        Step step;
        Fault fault;
        if (!readStep(timeline[i], previousT, held, step, fault))
            return Status::failure("/" + std::to_string(i) + (fault.at.empty() ? "" : "/" + fault.at) + ": " +
                                   fault.why);
        previousT = step.t;
        input->steps_.push_back(std::move(step));
    }
    return input;
}

// The steps copy the strings they need, so the local JSON may go once parse() returns.
Result<std::unique_ptr<ScriptedInput>> ScriptedInput::parseText(std::string_view text) {
    Json timeline;
    if (Status parsed = parseJsonText(text, "not valid JSON", timeline); !parsed) return parsed;
    return parse(JsonIn(timeline));
}

// The file name is put in front of parse faults here, while origin_ serves the messages made
// later; a timeline that came from text keeps the default origin.
Result<std::unique_ptr<ScriptedInput>> ScriptedInput::load(const std::string& file) {
    Result<std::string> text = readTextFile(file);
    if (!text) return Status::failure(file + ": cannot read the input timeline: " + text.error());
    auto input = parseText(*text);
    if (!input) return Status::failure(file + ": " + input.error());
    (*input)->origin_ = file;
    return input;
}

// Checks each name by itself, not the hierarchy: a path of known names in the wrong order passes
// here and can still fail when the click is played.
Status ScriptedInput::checkClickNames(const std::function<bool(std::string_view)>& known) const {
    for (size_t i = 0; i < steps_.size(); ++i) {
        if (steps_[i].kind != Step::Kind::Click) continue;
        std::string_view path = steps_[i].target;
        // For "A/Bc" the first round finds the slash at 1 and checks "A"; the second starts at 2,
        // finds no slash, checks "Bc" and leaves.
        for (size_t start = 0; start <= path.size();) {
            size_t slash = path.find('/', start);
            std::string_view name =
                path.substr(start, slash == std::string_view::npos ? slash : slash - start);
            if (!known(name))
                return Status::failure(
                    origin_ + ": /" + std::to_string(i) +
                    "/click: no object in the game's scenes is named \"" + std::string(name) + "\"" +
                    (name.size() == path.size() ? "" : " (in \"" + std::string(path) + "\")"));
            if (slash == std::string_view::npos) break;
            start = slash + 1;
        }
    }
    return {};
}

// poll() calls this only when the pending events are used up, so clearing them loses nothing. A
// step may expand to no events, and poll() then goes straight on to the next one.
void ScriptedInput::begin(size_t index, InputState& next) {
    const Step& s = steps_[index];
    pending_.clear();
    pendingNext_ = 0;
    switch (s.kind) {
    case Step::Kind::Pointer:
        pending_.push_back(pointerEvent(s.action, s.position));
        break;
    case Step::Kind::Key:
        // Without "held" both tests pass, giving a press and then a release; true gives only the
        // press and false only the release.
        if (s.held != false) pending_.push_back(keyEvent(s.key, true));
        if (s.held != true) pending_.push_back(keyEvent(s.key, false));
        break;
    case Step::Kind::Wheel: {
        InputEvent e;
        e.kind = InputEvent::Kind::Wheel;
        e.position = s.position;
        e.wheel = Vec2(0, s.notches);
        pending_.push_back(e);
        break;
    }
    case Step::Kind::Click: {
        // A release lifts the press where it went down, wherever the element is now.
        if (s.held == false) {
            // With no recorded place there is nothing to lift, and the step expands to no events.
            if (heldAt_) pending_.push_back(pointerEvent(PointerAction::Up, *heldAt_));
            heldAt_.reset();
            break;
        }
        std::string why = "there is no UI to click";
        // The pixel is fixed here: if the press is refused and waits a frame, the element is not
        // looked up again.
        std::optional<Vec2> at = next.router() ? next.router()->locate(s.target, why) : std::nullopt;
        if (!at) {
            // Play continues after a failed click. The index is the entry's place in the array, so
            // the message points at the same JSON path a parse fault would.
            Log::error(origin_ + ": /" + std::to_string(index) + "/click: cannot click \"" + s.target +
                       "\" at t=" + toText(s.t) + ": " + why);
            break;
        }
        pending_.push_back(pointerEvent(PointerAction::Down, *at));
        // Only true or empty gets this far. A plain click's release uses the same pixel and, being
        // the pointer's second change, is refused until the next frame.
        if (s.held)
            heldAt_ = *at;
        else
            pending_.push_back(pointerEvent(PointerAction::Up, *at));
        break;
    }
    }
}

double ScriptedInput::nextDue() const {
    if (pendingNext_ < pending_.size()) return 0;
    return next_ < steps_.size() ? steps_[next_].t : std::numeric_limits<double>::infinity();
}

// With "Escape" and another entry both at 0.5, the first due frame takes the key's press and
// refuses its release. The next frame takes the release and only then begins the other entry, so a
// refusal delays everything behind it.
void ScriptedInput::poll(double realTime, InputState& next) {
    while (true) {
        // What the last entry expanded to goes first; a refused event waits for the next frame.
        for (; pendingNext_ < pending_.size(); ++pendingNext_)
            if (!next.apply(pending_[pendingNext_])) return;
        if (next_ >= steps_.size() || steps_[next_].t > realTime + kDueSlack) return;
        // next_ moves on before the step is expanded, so a click that cannot be made is not tried
        // again.
        begin(next_++, next);
    }
}

} // namespace topbin
