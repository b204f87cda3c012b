#pragma once
// What the shot controller read from one flick and what it made of it, written as it decides:
// the swipe read-out draws this and works nothing out again.

#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace topbin {

struct SwipeRecord {
    enum class Outcome {
        Reading,               ///< the finger is down, or a launch is still due
        Launched,              ///< the ball left its spot
        ReleasedWithoutMoving, ///< pressed and let go on the spot
        TooShort,              ///< never further than minDistance from the press
        NotUpward,             ///< long enough, but not above the press
        HeldTooLong,           ///< past the line, but still down when the kick was due
        AimedAtNothing,        ///< the launch ray met nothing within its length
        OverTheBall,           ///< the launch ray met the ball itself
        Paused,                ///< a pause came before the kick
        TurnOver,              ///< pressed while no turn was live (before the next ball is ready)
    };

    int flick = 0; ///< presses read so far; 0 before the first
    Outcome outcome = Outcome::Reading;
    /// Pixels: the press first, then each point the controller read, the kick point last.
    std::vector<Vec2> samples;
    int crossing = -1;     ///< the first sample past the launch line, or -1
    float minDistance = 0; ///< pixels from the press that the line lies at
    float length = 0;      ///< pixels from the press, as measured for the decision
    float rise = 0;        ///< pixels above the press, as measured for the decision

    // A launch, in the ball parent's frame (x right, y up, z towards the goal).
    Vec2 aimPoint{0};     ///< the screen point the launch ray went through
    Vec3 hitPoint{0};     ///< where that ray met the scene
    float lift = 0;       ///< m/s
    float side = 0;       ///< m/s, right positive
    float forward = 0;    ///< m/s
    float aimDegrees = 0; ///< right positive
    float gain = 1;       ///< the sensitivity the swipe's gains were multiplied by

    // The finger in flight.
    std::vector<Vec2> bendSamples; ///< the latest press in flight, as samples above
    int bends = 0;                 ///< steering calls that moved the ball
    float bendSide = 0;            ///< m/s added, right positive
    float bendLift = 0;            ///< m/s added
    bool bendRefused = false;      ///< a call came with the ball inside the control limit
    float controlLimit = 0;        ///< metres before the goal line

    // The controller's bookkeeping while the press lasts.
    bool held = false;
    float longest = 0;     ///< the longest reading from the press, pixels
    float longestRise = 0; ///< its height above the press
    Outcome lastRefusal = Outcome::Reading;

    bool settled() const { return flick > 0 && outcome != Outcome::Reading; }
    bool launched() const { return outcome == Outcome::Launched; }
};

/// The read-out's first line: the launch in words ("lift 6.2 m/s, aim 4° left, 24 m/s"), or why
/// there was none ("too short: 92 of 100 px").
std::string swipeHeadline(const SwipeRecord& r);
/// What the finger did in flight, or "" when it did nothing.
std::string swipeBendLine(const SwipeRecord& r);

} // namespace topbin
