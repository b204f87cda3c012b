#include "engine/tween/Ease.h"

#include <tweeny/easing.h>

#include <array>

namespace topbin {
namespace {

using E = tweeny::easing;
using Curve = float (*)(float);

// The library's equations are written for a start and an end value; run on 0..1 they give the
// normalised curve, which also sidesteps its bounce-in formula mixing start and end.
template <const auto& C> float normalised(float t) { return C.run(t, 0.0f, 1.0f); }

// In the order of Ease.
// clang-format off
constexpr std::array<Curve, 31> kCurves = {
    normalised<E::linear>,
    normalised<E::quadraticIn>,   normalised<E::quadraticOut>,   normalised<E::quadraticInOut>,
    normalised<E::cubicIn>,       normalised<E::cubicOut>,       normalised<E::cubicInOut>,
    normalised<E::quarticIn>,     normalised<E::quarticOut>,     normalised<E::quarticInOut>,
    normalised<E::quinticIn>,     normalised<E::quinticOut>,     normalised<E::quinticInOut>,
    normalised<E::sinusoidalIn>,  normalised<E::sinusoidalOut>,  normalised<E::sinusoidalInOut>,
    normalised<E::exponentialIn>, normalised<E::exponentialOut>, normalised<E::exponentialInOut>,
    normalised<E::circularIn>,    normalised<E::circularOut>,    normalised<E::circularInOut>,
    normalised<E::backIn>,        normalised<E::backOut>,        normalised<E::backInOut>,
    normalised<E::elasticIn>,     normalised<E::elasticOut>,     normalised<E::elasticInOut>,
    normalised<E::bounceIn>,      normalised<E::bounceOut>,      normalised<E::bounceInOut>,
};
static_assert(kCurves.size() == size_t(Ease::InOutBounce) + 1);

constexpr std::array<std::string_view, kCurves.size()> kNames = {
    "Linear",
    "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic",
    "InQuart",   "OutQuart",   "InOutQuart",
    "InQuint",   "OutQuint",   "InOutQuint",
    "InSine",    "OutSine",    "InOutSine",
    "InExpo",    "OutExpo",    "InOutExpo",
    "InCirc",    "OutCirc",    "InOutCirc",
    "InBack",    "OutBack",    "InOutBack",
    "InElastic", "OutElastic", "InOutElastic",
    "InBounce",  "OutBounce",  "InOutBounce",
};
// clang-format on

} // namespace

float evaluate(Ease ease, float t) {
    // The exponential curves never quite reach their ends (2^-10 off); a finished tween must.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    size_t i = size_t(ease);
    return i < kCurves.size() ? kCurves[i](t) : t; // a number read from a file may name no curve
}

std::span<const std::string_view> enumNames(Ease*) { return kNames; }

} // namespace topbin
