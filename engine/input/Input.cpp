#include "engine/input/Input.h"

#include "engine/core/Log.h"
#include "engine/input/InputSource.h"

#include <algorithm>
#include <string>

namespace topbin {
namespace {

Input* gCurrent = nullptr;

// Desktop engines scale raw mouse motion by this for their "Mouse X"/"Mouse Y" axes.
constexpr float kAxisSensitivity = 0.1f;

const InputState kNoState;

} // namespace

struct Input::Impl {
    InputState state;
    std::unique_ptr<InputSource> source = std::make_unique<NoInput>();
    std::vector<std::string> unknownAxes; ///< reported once each
};

Input::Input() : impl_(std::make_unique<Impl>()) { gCurrent = this; }

Input::~Input() {
    if (gCurrent == this) gCurrent = nullptr;
}

Input* Input::current() { return gCurrent; }

void Input::beginFrame(double realTime) {
    impl_->state.beginFrame();
    impl_->source->poll(realTime, impl_->state);
    impl_->state.endFrame();
}

void Input::setSource(std::unique_ptr<InputSource> source) {
    impl_->source = source ? std::move(source) : std::make_unique<NoInput>();
}

InputSource& Input::source() { return *impl_->source; }

const InputState& Input::state() { return gCurrent ? gCurrent->impl_->state : kNoState; }

Vec3 Input::mousePosition() {
    Vec2 p = state().pointerPosition();
    return Vec3(p, 0);
}

bool Input::getMouseButtonDown(int button) { return button == 0 && state().pointerPressed(); }
bool Input::getMouseButton(int button) { return button == 0 && state().pointerHeld(); }
bool Input::getMouseButtonUp(int button) { return button == 0 && state().pointerReleased(); }

float Input::getAxis(std::string_view name) {
    if (name == "Mouse X") return state().pointerDelta().x * kAxisSensitivity;
    if (name == "Mouse Y") return state().pointerDelta().y * kAxisSensitivity;
    if (gCurrent) {
        auto& seen = gCurrent->impl_->unknownAxes;
        if (std::find(seen.begin(), seen.end(), name) == seen.end()) {
            seen.emplace_back(name);
            Log::error("Input axis " + std::string(name) + " is not set up");
        }
    }
    return 0;
}

int Input::touchCount() { return state().touchCount(); }

Touch Input::getTouch(int index) {
    const InputState& s = state();
    if (index < 0 || index >= s.touchCount()) {
        Log::error("Input.getTouch: index " + std::to_string(index) + " is out of range (" +
                   std::to_string(s.touchCount()) + " touches)");
        return {};
    }
    return s.touch(index);
}

bool Input::getKeyDown(Key key) { return state().keyPressed(key); }
bool Input::getKey(Key key) { return state().keyHeld(key); }
bool Input::getKeyUp(Key key) { return state().keyReleased(key); }

void Input::pushPointer(PointerAction action, Vec2 position) {
    if (!gCurrent) return;
    InputEvent e;
    e.kind = InputEvent::Kind::Pointer;
    e.action = action;
    e.position = position;
    gCurrent->impl_->source->push(e);
}

void Input::pushTouch(int fingerId, TouchPhase phase, Vec2 position) {
    if (!gCurrent || phase == TouchPhase::Stationary) return;
    InputEvent e;
    e.kind = InputEvent::Kind::Touch;
    e.phase = phase;
    e.fingerId = fingerId;
    e.position = position;
    gCurrent->impl_->source->push(e);
}

void Input::pushKey(Key key, bool down) {
    if (!gCurrent) return;
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.key = key;
    e.down = down;
    gCurrent->impl_->source->push(e);
}

} // namespace topbin
