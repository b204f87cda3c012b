/*
 * Turns a finished SwipeRecord into text: one function words the launch or the reason there was
 * none, the other what the finger did in flight. Both only read the record, so the text departs
 * from the stored values by nothing but rounding. Helpers round for display, and a value's sign is
 * worded apart from its size.
 */
#include "game/shot/SwipeRecord.h"

#include <cmath>
#include <cstdio>

namespace topbin {
namespace {

// b is passed even when fmt has one conversion, since snprintf ignores surplus arguments. Text
// past 95 characters is cut, not overrun.
std::string printed(const char* fmt, double a, double b = 0) {
    char buf[96];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}

/// Whole numbers without a decimal, the rest with one: "24", "23.7".
std::string speed(float v) {
    // Rounded to tenths before the whole-number test, so 23.96 becomes 24.0 and prints as "24",
    // not "24.0".
    const double r = std::round(double(v) * 10) / 10;
    return printed(r == std::floor(r) ? "%.0f" : "%.1f", r);
}

std::string side(float v) { return v < 0 ? " left" : " right"; }

} // namespace

std::string swipeHeadline(const SwipeRecord& r) {
    using O = SwipeRecord::Outcome;
    switch (r.outcome) {
    case O::Reading:
        return "";
    case O::Launched: {
        // The rounded angle is tested: -0.4 reads "aim straight" instead of "aim 0° left", while
        // -0.6 gives "aim 1° left".
        const std::string aim = std::round(r.aimDegrees) == 0
                                    ? "aim straight"
                                    : "aim " + printed("%.0f", std::fabs(std::round(r.aimDegrees))) +
                                          "\xC2\xB0" + side(r.aimDegrees);
        return "lift " + printed("%.1f", r.lift) + " m/s, " + aim + ", " + speed(r.forward) + " m/s";
    }
    case O::ReleasedWithoutMoving:
        return "released without moving";
    case O::TooShort:
        // Floored: a swipe of 99.6 px is not "100 of 100".
        return printed("too short: %.0f of %.0f px", std::floor(r.length), std::round(r.minDistance));
    case O::NotUpward:
        // Rounded up, so that a drop of 0.3 px reads as 1 px, not 0.
        return r.rise < 0 ? printed("not up the screen: %.0f px below the press", std::ceil(-r.rise))
                          : "not up the screen: level with the press";
    case O::HeldTooLong:
        return "held too long: lift within 0.35 s";
    case O::AimedAtNothing:
        return "aimed at nothing within 100 m";
    case O::OverTheBall:
        return "released over the ball";
    case O::Paused:
        return "paused before the kick";
    case O::TurnOver:
        return "too early: the next ball is not ready";
    }
    return "";
}

std::string swipeBendLine(const SwipeRecord& r) {
    const std::string refused = printed("no bend within %.0f m of the goal line", double(r.controlLimit));
    if (r.bends == 0) return r.bendRefused ? refused : "";
    std::string s = "bend " + speed(std::fabs(r.bendSide)) + " m/s" + side(r.bendSide) + ", lift " +
                    (r.bendLift < 0 ? "-" : "+") + speed(std::fabs(r.bendLift)) + " m/s";
    return r.bendRefused ? s + "\n" + refused : s;
}

} // namespace topbin
