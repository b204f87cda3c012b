/*
 * Samples an input source once per frame and answers the game's questions from that sample.
 * beginFrame() clears the last frame's presses, releases and movement, lets the source apply its
 * events to the InputState, then has the state work out touch movement; the getters read the
 * result until the next call. The push functions run the other way: they wrap a window event as an
 * InputEvent and hand it to the source, so it can reach the getters only through a later
 * beginFrame().
 */
#include "engine/input/Input.h"

#include "engine/core/Log.h"
#include "engine/input/InputSource.h"

#include <algorithm>
#include <string>

namespace topbin {
namespace {

// Desktop engines scale raw mouse motion by this for their "Mouse X"/"Mouse Y" axes.
constexpr float kAxisSensitivity = 0.1f;

// clang-format off
constexpr std::string_view kKeyNames[kKeyCount] = {
    "Escape", "Return", "Space", "Tab", "Backspace", "Delete",
    "LeftArrow", "RightArrow", "UpArrow", "DownArrow",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U",
    "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9"};
// clang-format on
static_assert(kKeyNames[int(Key::F1)] == "F1" && kKeyNames[int(Key::Alpha9)] == "Alpha9");

} // namespace

std::string_view keyName(Key key) {
    const int k = int(key);
    return k >= 0 && k < kKeyCount ? kKeyNames[k] : std::string_view();
}

std::optional<Key> keyNamed(std::string_view name) {
    // The table index is the enum value, so the names must stay in the order of Key. The match is
    // exact: "f1" finds nothing.
    for (int k = 0; k < kKeyCount; ++k)
        if (kKeyNames[k] == name) return Key(k);
    return std::nullopt;
}

struct Input::Impl {
    InputState state;
    // Never null: NoInput also steps in when setSource() gets nullptr, so the source is used
    // without a check.
    std::unique_ptr<InputSource> source = std::make_unique<NoInput>();
    std::vector<std::string> unknownAxes; ///< reported once each
};

Input::Input() : impl_(std::make_unique<Impl>()) {}

Input::~Input() = default;

void Input::beginFrame(double realTime) {
    impl_->state.beginFrame();
    // Events may be left for later: EventInput stops at the first one the state refuses, so a key
    // pressed and released between two frames reads as down in one frame and up in the next.
    impl_->source->poll(realTime, impl_->state);
    impl_->state.endFrame();
}

void Input::setSource(std::unique_ptr<InputSource> source) {
    impl_->source = source ? std::move(source) : std::make_unique<NoInput>();
}

InputSource& Input::source() { return *impl_->source; }

const InputState& Input::state() const { return impl_->state; }

void Input::setRouter(InputRouter* router) { impl_->state.setRouter(router); }

void Input::setScreenSize(Vec2 size) { impl_->state.setBounds(size); }

void Input::setTap(std::function<void(const InputEvent&)> tap) { impl_->state.setTap(std::move(tap)); }

Vec3 Input::mousePosition() const {
    Vec2 p = state().pointerPosition();
    return Vec3(p, 0);
}

bool Input::getMouseButtonDown(int button) const { return button == 0 && state().pointerPressed(); }
bool Input::getMouseButton(int button) const { return button == 0 && state().pointerHeld(); }
bool Input::getMouseButtonUp(int button) const { return button == 0 && state().pointerReleased(); }

float Input::getAxis(std::string_view name) const {
    // A pointer that moved 30 pixels to the right reads about 3.
    if (name == "Mouse X") return state().pointerDelta().x * kAxisSensitivity;
    if (name == "Mouse Y") return state().pointerDelta().y * kAxisSensitivity;
    auto& seen = impl_->unknownAxes;
    // Remembers the names already reported, or a game that reads an unknown axis every frame would
    // flood the log.
    if (std::find(seen.begin(), seen.end(), name) == seen.end()) {
        seen.emplace_back(name);
        Log::error("Input axis " + std::string(name) + " is not set up");
    }
    return 0;
}

int Input::touchCount() const { return state().touchCount(); }

Touch Input::getTouch(int index) const {
    const InputState& s = state();
    // An index holds for this frame only: the next beginFrame() removes lifted touches and the
    // rest move up, so follow a finger by its fingerId.
    if (index < 0 || index >= s.touchCount()) {
        Log::error("Input.getTouch: index " + std::to_string(index) + " is out of range (" +
                   std::to_string(s.touchCount()) + " touches)");
        return {};
    }
    return s.touch(index);
}

bool Input::getKeyDown(Key key) const { return state().keyPressed(key); }
bool Input::getKey(Key key) const { return state().keyHeld(key); }
bool Input::getKeyUp(Key key) const { return state().keyReleased(key); }
Vec2 Input::mouseScrollDelta() const { return state().wheel(); }

void Input::pushPointer(PointerAction action, Vec2 position) {
    InputEvent e;
    e.kind = InputEvent::Kind::Pointer;
    e.action = action;
    e.position = position;
    impl_->source->push(e);
}

void Input::pushTouch(int fingerId, TouchPhase phase, Vec2 position) {
    // The state marks every remaining touch Stationary at the start of a frame, so a resting
    // finger needs no event.
    if (phase == TouchPhase::Stationary) return;
    InputEvent e;
    e.kind = InputEvent::Kind::Touch;
    e.phase = phase;
    e.fingerId = fingerId;
    e.position = position;
    impl_->source->push(e);
}

void Input::pushWheel(Vec2 position, Vec2 notches) {
    InputEvent e;
    e.kind = InputEvent::Kind::Wheel;
    e.position = position;
    e.wheel = notches;
    impl_->source->push(e);
}

void Input::pushKey(Key key, bool down) {
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.key = key;
    e.down = down;
    impl_->source->push(e);
}

} // namespace topbin
