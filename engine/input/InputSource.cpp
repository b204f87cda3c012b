#include "engine/input/InputSource.h"

#include <algorithm>
#include <cmath>

namespace topbin {

InputState::InputState() { touches_.reserve(10); }

InputState::TouchSlot* InputState::findTouch(int fingerId) {
    for (auto& t : touches_)
        if (t.touch.fingerId == fingerId) return &t;
    return nullptr;
}

void InputState::movePointer(Vec2 p) {
    pointerDelta_ += p - pointer_;
    pointer_ = p;
}

// A finger that leaves the glass while still moving has not stopped where it was last seen:
// when the lift comes at the last sampled point, the pointer is reported one more step along,
// so a flick reads as a flick even when the lift lands in a frame of its own.
void InputState::followThrough() {
    if (pointerDelta_ == Vec2(0)) pointer_ += lastStep_;
    lastStep_ = Vec2(0);
}

bool InputState::apply(const InputEvent& event) {
    if (!applyEvent(event)) return false;
    if (tap_) tap_(event);
    return true;
}

bool InputState::applyEvent(const InputEvent& event) {
    // A position far off the screen (or not a number) would fling the ball to infinity.
    InputEvent e = event;
    if (e.kind != InputEvent::Kind::Key)
        for (int i = 0; i < 2; ++i) {
            float& v = e.position[i];
            if (std::isnan(v)) v = 0;
            if (bounds_) v = std::clamp(v, 0.0f, (*bounds_)[i]);
        }
    if (router_ && router_->take(e)) return true;
    switch (e.kind) {
    case InputEvent::Kind::Pointer:
        return applyPointer(e);
    case InputEvent::Kind::Touch:
        return applyTouch(e);
    case InputEvent::Kind::Key:
        return applyKey(e);
    case InputEvent::Kind::Wheel:
        if (std::isfinite(e.wheel.x) && std::isfinite(e.wheel.y)) wheel_ += e.wheel;
        return true;
    }
    return true;
}

bool InputState::applyPointer(const InputEvent& e) {
    // While a finger drives the pointer the mouse does not move it.
    if (owner_ == Owner::Finger) return true;
    switch (e.action) {
    case PointerAction::Down:
        if (owner_ == Owner::None) {
            if (pointerChanged_) return false;
            owner_ = Owner::Mouse;
            pointerHeld_ = pointerPressed_ = pointerChanged_ = true;
            lastStep_ = Vec2(0);
            // A press lands the pointer: a window's cursor is already there, a script's jumps.
            pointer_ = e.position;
            return true;
        }
        break;
    case PointerAction::Up:
        if (owner_ == Owner::Mouse) {
            if (pointerChanged_) return false;
            owner_ = Owner::None;
            pointerHeld_ = false;
            pointerReleased_ = pointerChanged_ = true;
            movePointer(e.position);
            followThrough();
            return true;
        }
        break;
    case PointerAction::Move:
        // The frame of a press reports where it landed: a move that came in the same frame waits
        // for the next one, or a fast flick would start from its second point.
        if (pointerPressed_) return false;
        break;
    }
    movePointer(e.position);
    return true;
}

bool InputState::applyTouch(const InputEvent& e) {
    TouchSlot* slot = findTouch(e.fingerId);
    bool primary = owner_ == Owner::Finger && ownerFinger_ == e.fingerId;
    switch (e.phase) {
    case TouchPhase::Began: {
        if (slot) return !slot->changed || slot->touch.phase == TouchPhase::Began; // lifted this frame: next
        bool takesPointer = owner_ == Owner::None;
        if (takesPointer && pointerChanged_) return false;
        touches_.push_back({Touch{e.fingerId, e.position, Vec2(0), TouchPhase::Began}, e.position, true});
        if (takesPointer) {
            owner_ = Owner::Finger;
            ownerFinger_ = e.fingerId;
            lastStep_ = Vec2(0);
            // A new finger lands somewhere else: a jump, not a movement.
            pointer_ = e.position;
            pointerHeld_ = pointerPressed_ = pointerChanged_ = true;
        }
        return true;
    }
    case TouchPhase::Moved:
        if (!slot || slot->touch.phase == TouchPhase::Ended || slot->touch.phase == TouchPhase::Canceled)
            return true;
        if (slot->touch.phase == TouchPhase::Began) return false; // as a press: it lands first, moves next
        slot->touch.position = e.position;
        if (primary) movePointer(e.position);
        return true;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
        if (!slot) return true;
        if (slot->changed) return slot->touch.phase != TouchPhase::Began; // began this frame: lift next
        if (primary && pointerChanged_) return false;
        slot->touch.position = e.position;
        slot->touch.phase = e.phase;
        slot->changed = true;
        if (primary) {
            movePointer(e.position);
            followThrough();
            owner_ = Owner::None;
            pointerHeld_ = false;
            pointerReleased_ = pointerChanged_ = true;
        }
        return true;
    case TouchPhase::Stationary:
        return true;
    }
    return true;
}

bool InputState::applyKey(const InputEvent& e) {
    size_t k = size_t(e.key);
    if (k >= size_t(kKeyCount) || keyHeld_[k] == e.down) return true; // key repeat, or a stray release
    if (keyChanged_[k]) return false;
    keyHeld_[k] = e.down;
    (e.down ? keyPressed_ : keyReleased_)[k] = true;
    keyChanged_[k] = true;
    return true;
}

void InputState::beginFrame() {
    std::erase_if(touches_, [](const TouchSlot& t) {
        return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
    });
    for (auto& t : touches_) {
        t.touch.phase = TouchPhase::Stationary;
        t.start = t.touch.position;
        t.changed = false;
    }
    pointerDelta_ = wheel_ = Vec2(0);
    pointerPressed_ = pointerReleased_ = pointerChanged_ = false;
    keyPressed_.reset();
    keyReleased_.reset();
    keyChanged_.reset();
}

void InputState::endFrame() {
    if (pointerHeld_ && pointerDelta_ != Vec2(0)) lastStep_ = pointerDelta_;
    for (auto& t : touches_) {
        Touch& touch = t.touch;
        if (touch.phase == TouchPhase::Began) {
            touch.deltaPosition = Vec2(0);
            continue;
        }
        touch.deltaPosition = touch.position - t.start;
        if (touch.phase == TouchPhase::Stationary && touch.deltaPosition != Vec2(0))
            touch.phase = TouchPhase::Moved;
    }
}

void EventInput::poll(double, InputState& next) {
    size_t used = 0;
    while (used < queue_.size() && next.apply(queue_[used]))
        ++used;
    queue_.erase(queue_.begin(), queue_.begin() + std::ptrdiff_t(used));
}

} // namespace topbin
