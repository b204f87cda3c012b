#pragma once
// Easing curves: eased progress e(t) for a linear progress t, with e(0) = 0 and e(1) = 1.

#include <span>
#include <string_view>

namespace topbin {

// clang-format off
enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce
};
// clang-format on

/// Eased progress for t in [0, 1]; t is clamped, and the ends are exact (0 and 1) for every
/// curve. Back and elastic curves overshoot in between.
float evaluate(Ease ease, float t);

/// Linear interpolation along an eased progress: from + (to - from) * e(t).
template <class V> V easeBetween(Ease ease, const V& from, const V& to, float t) {
    return from + (to - from) * evaluate(ease, t);
}

/// The names the scene files use ("InOutCubic").
std::span<const std::string_view> enumNames(Ease*);

} // namespace topbin
