/*
 * Turns the primary pointer's state into events once a frame, passing the reader itself so that
 * listeners can take phase, positions and timing from it. Press, hold and release update those
 * fields before their event is raised, and the general touch event follows last. Two or more
 * touches suspend this until they are gone.
 */
#include "game/shot/EventTouch.h"

#include "engine/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

#include <cmath>

namespace topbin {
namespace {
// A squared distance: about 0.00001 pixel, so in effect any real movement counts.
constexpr float kSamePointSqr = 9.99999944e-11f;

const char* phaseName(TouchPhase p) {
    switch (p) {
    case TouchPhase::Began:
        return "Began";
    case TouchPhase::Moved:
        return "Moved";
    case TouchPhase::Stationary:
        return "Stationary";
    case TouchPhase::Ended:
        return "Ended";
    case TouchPhase::Canceled:
        break;
    }
    return "Canceled";
}
} // namespace

EventTouch& EventTouch::share(Engine& engine) {
    // A live reader of another engine does not count: its input and time would be the wrong ones.
    if (!alive(_instance) || &_instance->engine() != &engine) {
        SceneObject& obj = engine.createObject("EventTouchSingleTon");
        _instance = std::static_pointer_cast<EventTouch>(obj.addComponent<EventTouch>().shared());
    }
    return *_instance;
}

void EventTouch::update() {
    const Input& in = input();
    if (in.touchCount() >= 2) {
        _isMultiTouchBegan = true;
        eventTouchMultiTouchBegan(*this);
        // The single-pointer events, the general one included, are skipped for this frame.
        return;
    }
    const float now = time().time();
    const Vec3 pointer = in.mousePosition();
    if (_isMultiTouchBegan) {
        eventTouchMultiTouchEnded(*this);
        // Starts afresh from where the pointer is now, so the next movement is not measured from a
        // point before the second finger came down.
        _currentPos = pointer;
        _currentTime = now;
        _isMultiTouchBegan = false;
        _deltaTime = 0;
        _phase = TouchPhase::Began;
        _deltaPos = Vec3(0);
        _isMoved = false;
        return;
    }
    if (in.getMouseButtonDown(0)) {
        _previousPos = _currentPos = pointer;
        _currentTime = now;
        _phase = TouchPhase::Began;
        _deltaTime = 0;
        _isMoved = false;
        _deltaPos = Vec3(0);
        eventTouchBegan(*this);
    } else if (in.getMouseButton(0)) {
        if (sqrMagnitude(_previousPos - pointer) < kSamePointSqr) {
            _phase = TouchPhase::Stationary;
            eventTouchStationary(*this);
        } else {
            // _currentTime changes on a press or a movement, not on a still frame, so this is the
            // time since the last of those. A press at 1.00 s and a move at 1.02 s give 0.02.
            _deltaTime = now - _currentTime;
            _currentTime = now;
            _deltaPos = pointer - _currentPos;
            _previousPos = _currentPos;
            _currentPos = pointer;
            _phase = TouchPhase::Moved;
            _isMoved = true;
            eventTouchMoved(*this);
        }
    } else if (in.getMouseButtonUp(0)) {
        _phase = TouchPhase::Ended;
        _previousPos = _currentPos;
        _currentPos = pointer;
        // Judges _deltaPos as the last held frame left it; the release position is not part of it.
        swipeTest();
        if (!_isMoved) eventTap(*this);
        eventTouchEnded(*this);
    } else {
        _phase = TouchPhase::Canceled;
    }
    eventTouch(*this);
}

void EventTouch::swipeTest() {
    // The larger component decides the axis, and a tie counts as vertical. A last movement of 30
    // pixels right and 10 up in 0.02 s is 1500 pixels per second, well over 50, so it is a swipe
    // right.
    const float dx = _deltaPos.x, dy = _deltaPos.y;
    // A zero component or a zero time gives no finite speed worth a swipe; NaN compares false.
    if (std::abs(dx) > std::abs(dy)) {
        if (std::abs(dx / _deltaTime) >= _touchThresHold) {
            if (dx > 0)
                eventSwipeRight(*this);
            else if (dx < 0)
                eventSwipeLeft(*this);
        }
    } else if (std::abs(dy / _deltaTime) > _touchThresHold) {
        if (dy > 0)
            eventSwipeUp(*this);
        else if (dy < 0)
            eventSwipeDown(*this);
    }
}

void EventTouch::onApplicationQuit() {
    for (EventTouchDelegate* e :
         {&eventTouch, &eventSwipeLeft, &eventSwipeRight, &eventSwipeUp, &eventSwipeDown, &eventTap,
          &eventTouchBegan, &eventTouchStationary, &eventTouchMoved, &eventTouchEnded})
        *e = EventTouchDelegate(e->name(), false);
    // A reader that is not the singleton leaves its object alone.
    if (_instance.get() == this) engine().destroy(gameObject());
}

void EventTouch::describe(Fields& f) { f.field("_touchThresHold", &EventTouch::_touchThresHold); }

std::string traceText(const EventTouch& e) {
    return std::string(phaseName(e._phase)) + " (" + toText(e._deltaPos.x) + ", " + toText(e._deltaPos.y) +
           ")";
}

} // namespace topbin
