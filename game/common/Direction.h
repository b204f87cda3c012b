#pragma once
// The side of an automatic shot.

#include <array>
#include <span>
#include <string_view>

namespace topbin {

enum class Direction : int { Left = 0, Right = 1, Both = 2 };

inline std::span<const std::string_view> enumNames(Direction*) {
    static constexpr std::array<std::string_view, 3> kNames{"Left", "Right", "Both"};
    return kNames;
}

} // namespace topbin
