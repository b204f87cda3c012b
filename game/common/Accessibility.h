#pragma once
// The player's accessibility settings as the game reads them from the store. Each is off, or
// neutral, until the player changes it on the settings page; a stored value out of its range
// reads as the default, so a damaged store never turns one on.

#include <array>

namespace topbin {

class Prefs;

struct Accessibility {
    bool swipeReadout = false;
    int swipeSensitivity = 100; ///< percent on the swipe gains, 50..200
    bool leftHanded = false;
    bool colourSafe = false;
    int textScale = 100; ///< percent: one of kTextScales
    bool reducedMotion = false;

    static constexpr int kMinSensitivity = 50;
    static constexpr int kMaxSensitivity = 200;
    static constexpr std::array<int, 3> kTextScales{100, 125, 150};

    static Accessibility read(Prefs& prefs);
    bool operator==(const Accessibility&) const = default;
};

} // namespace topbin
