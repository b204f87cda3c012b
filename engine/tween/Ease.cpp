#include "engine/tween/Ease.h"

#include <tweeny/easing.h>

#include <array>

namespace topbin {
namespace {

using E = tweeny::easing;

// The library's equations are written for a start and an end value; run on 0..1 they give the
// normalised curve, which also sidesteps its bounce-in formula mixing start and end.
template <class Curve> float curve(const Curve& c, float t) { return c.run(t, 0.0f, 1.0f); }

constexpr std::array<std::string_view, 31> kNames = {
    "Linear",    "InQuad",     "OutQuad",      "InOutQuad",  "InCubic",   "OutCubic",    "InOutCubic",
    "InQuart",   "OutQuart",   "InOutQuart",   "InQuint",    "OutQuint",  "InOutQuint",  "InSine",
    "OutSine",   "InOutSine",  "InExpo",       "OutExpo",    "InOutExpo", "InCirc",      "OutCirc",
    "InOutCirc", "InBack",     "OutBack",      "InOutBack",  "InElastic", "OutElastic",  "InOutElastic",
    "InBounce",  "OutBounce",  "InOutBounce",
};
static_assert(kNames.size() == size_t(Ease::InOutBounce) + 1);

} // namespace

float evaluate(Ease ease, float t) {
    // The exponential curves never quite reach their ends (2^-10 off); a finished tween must.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
    case Ease::Linear: return curve(E::linear, t);
    case Ease::InQuad: return curve(E::quadraticIn, t);
    case Ease::OutQuad: return curve(E::quadraticOut, t);
    case Ease::InOutQuad: return curve(E::quadraticInOut, t);
    case Ease::InCubic: return curve(E::cubicIn, t);
    case Ease::OutCubic: return curve(E::cubicOut, t);
    case Ease::InOutCubic: return curve(E::cubicInOut, t);
    case Ease::InQuart: return curve(E::quarticIn, t);
    case Ease::OutQuart: return curve(E::quarticOut, t);
    case Ease::InOutQuart: return curve(E::quarticInOut, t);
    case Ease::InQuint: return curve(E::quinticIn, t);
    case Ease::OutQuint: return curve(E::quinticOut, t);
    case Ease::InOutQuint: return curve(E::quinticInOut, t);
    case Ease::InSine: return curve(E::sinusoidalIn, t);
    case Ease::OutSine: return curve(E::sinusoidalOut, t);
    case Ease::InOutSine: return curve(E::sinusoidalInOut, t);
    case Ease::InExpo: return curve(E::exponentialIn, t);
    case Ease::OutExpo: return curve(E::exponentialOut, t);
    case Ease::InOutExpo: return curve(E::exponentialInOut, t);
    case Ease::InCirc: return curve(E::circularIn, t);
    case Ease::OutCirc: return curve(E::circularOut, t);
    case Ease::InOutCirc: return curve(E::circularInOut, t);
    case Ease::InBack: return curve(E::backIn, t);
    case Ease::OutBack: return curve(E::backOut, t);
    case Ease::InOutBack: return curve(E::backInOut, t);
    case Ease::InElastic: return curve(E::elasticIn, t);
    case Ease::OutElastic: return curve(E::elasticOut, t);
    case Ease::InOutElastic: return curve(E::elasticInOut, t);
    case Ease::InBounce: return curve(E::bounceIn, t);
    case Ease::OutBounce: return curve(E::bounceOut, t);
    case Ease::InOutBounce: return curve(E::bounceInOut, t);
    }
    return t;
}

std::span<const std::string_view> enumNames(Ease*) { return kNames; }

} // namespace topbin
