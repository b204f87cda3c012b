#pragma once
// The game's look: strong colours, rounded shapes, big type and big touch targets. Widgets
// take their default colours from here; a scene may still set its own.

#include "engine/core/Math.h"

namespace topbin::theme {

inline constexpr Color kPrimary{1.00f, 0.62f, 0.11f, 1};   ///< buttons: warm orange
inline constexpr Color kAccent{0.18f, 0.80f, 0.44f, 1};    ///< on, filled, chosen: pitch green
inline constexpr Color kPanel{0.05f, 0.08f, 0.20f, 0.86f}; ///< panel backgrounds: night blue
inline constexpr Color kField{0.96f, 0.97f, 1.00f, 1};     ///< drop-down fields and lists
inline constexpr Color kTrack{0.22f, 0.26f, 0.38f, 1};     ///< slider tracks, switches when off
inline constexpr Color kText{1, 1, 1, 1};
inline constexpr Color kDarkText{0.08f, 0.10f, 0.18f, 1};
inline constexpr Color kDisabled{0.55f, 0.57f, 0.62f, 1};
inline constexpr Color kShadow{0, 0, 0, 0.45f};

/// The colour-safe palette: what it tells apart differs in blue against yellow and in lightness,
/// which a red-green colour-blind eye still sees, never in red against green alone.
namespace safe {
inline constexpr Color kGoal{0.05f, 0.38f, 0.85f, 0.92f};   ///< result banner, goal: blue
inline constexpr Color kSave{0.90f, 0.60f, 0.00f, 0.92f};   ///< saved: amber
inline constexpr Color kMiss{0.14f, 0.14f, 0.16f, 0.92f};   ///< missed: charcoal
inline constexpr Color kAreaTop{1.00f, 0.95f, 0.15f, 1};    ///< high-score area under the bar: yellow
inline constexpr Color kAreaSide{0.10f, 0.50f, 1.00f, 1};   ///< beside the posts: sky blue
inline constexpr Color kAreaCorner{1.00f, 1.00f, 1.00f, 1}; ///< the top corners: white
} // namespace safe

inline constexpr float kFontSize = 48; ///< default type size, reference pixels
/// The smallest side a press target gets: 48 pixels on a screen whose short side is 540.
inline constexpr float kMinTouchPixels = 48;
inline constexpr float kMinTouchShortSide = 540;

/// The smallest press target in pixels for a screen of that size.
inline float minTouchSide(Vec2 screen) {
    return kMinTouchPixels * glm::min(screen.x, screen.y) / kMinTouchShortSide;
}

/// `c` with its colour scaled by `k` (darker below 1, lighter above), alpha kept.
inline Color shade(Color c, float k) {
    return {glm::clamp(c.r * k, 0.0f, 1.0f), glm::clamp(c.g * k, 0.0f, 1.0f), glm::clamp(c.b * k, 0.0f, 1.0f),
            c.a};
}

/// `c` mixed towards white by `t` (0..1), alpha kept.
inline Color lighten(Color c, float t) {
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

} // namespace topbin::theme
