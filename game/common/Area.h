#pragma once
// Where a shot ended, and the signature of the shot-result event.

#include <array>
#include <span>
#include <string_view>

namespace topbin {

enum class Area : int { Top = 0, Left = 1, Right = 2, Normal = 3, CornerLeft = 4, CornerRight = 5, None = 6 };

inline std::span<const std::string_view> enumNames(Area*) {
    static constexpr std::array<std::string_view, 7> kNames{"Top",        "Left",        "Right", "Normal",
                                                            "CornerLeft", "CornerRight", "None"};
    return kNames;
}

/// The high-score areas: every area but Normal and None.
inline bool isCriticalArea(Area a) { return a != Area::Normal && a != Area::None; }

} // namespace topbin
