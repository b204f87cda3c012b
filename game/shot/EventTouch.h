#pragma once
// A gesture reader over the primary pointer: every frame the touch's phase and its last movement,
// and on release whether it was a tap or a swipe left, right, up or down, each as an event. Made
// on demand as a singleton; nothing in the game listens to it yet (the shot reads the pointer itself).

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"

#include <memory>
#include <string>

namespace topbin {

class Engine;

class EventTouch : public Component {
public:
    using EventTouchDelegate = Event<EventTouch&>;

    Vec3 _previousPos{0}, _currentPos{0}; ///< pixels, before and after the last movement
    Vec3 _deltaPos{0};                    ///< the last movement, pixels
    float _deltaTime = 0;                 ///< seconds between the last two movements
    float _currentTime = 0;               ///< scaled time of the last movement or press
    TouchPhase _phase = TouchPhase::Canceled;

    EventTouchDelegate eventTouch{"EventTouch.eventTouch", false};
    EventTouchDelegate eventSwipeLeft{"EventTouch.eventSwipeLeft", false};
    EventTouchDelegate eventSwipeRight{"EventTouch.eventSwipeRight", false};
    EventTouchDelegate eventSwipeUp{"EventTouch.eventSwipeUp", false};
    EventTouchDelegate eventSwipeDown{"EventTouch.eventSwipeDown", false};
    EventTouchDelegate eventTap{"EventTouch.eventTap", false};
    EventTouchDelegate eventTouchBegan{"EventTouch.eventTouchBegan", false};
    EventTouchDelegate eventTouchStationary{"EventTouch.eventTouchStationary", false};
    EventTouchDelegate eventTouchMoved{"EventTouch.eventTouchMoved", false};
    EventTouchDelegate eventTouchEnded{"EventTouch.eventTouchEnded", false};
    EventTouchDelegate eventTouchMultiTouchBegan{"EventTouch.eventTouchMultiTouchBegan", false};
    EventTouchDelegate eventTouchMultiTouchEnded{"EventTouch.eventTouchMultiTouchEnded", false};

    float _touchThresHold = 50; ///< the slowest swipe, pixels per second

    /// The reader of that engine's scene, made (on an object "EventTouchSingleTon") when there is
    /// none or its object has gone. One placed in a scene by other means is not this one.
    static EventTouch& share(Engine& engine);

    void update() override;
    void onApplicationQuit() override;

    static void describe(Fields& f);

private:
    void swipeTest();

    bool _isMoved = false;
    static inline std::shared_ptr<EventTouch> _instance;
    bool _isMultiTouchBegan = false;
};

/// How the reader reads in the event trace: its phase and last movement.
std::string traceText(const EventTouch& e);

} // namespace topbin
