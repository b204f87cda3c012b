/*
 * Builds the settings from the store in one pass, checking each value on the way in so that
 * callers get a usable struct.
 */
#include "game/common/Accessibility.h"

#include "engine/prefs/Prefs.h"
#include "game/common/PrefKeys.h"

#include <algorithm>

namespace topbin {
namespace {

// Exactly 1 means on; another number, such as 2, reads as off.
bool flag(Prefs& prefs, std::string_view key) { return prefs.getInt(key) == 1; }

} // namespace

Accessibility Accessibility::read(Prefs& prefs) {
    Accessibility a;
    a.swipeReadout = flag(prefs, keys::kSwipeReadout);
    a.leftHanded = flag(prefs, keys::kLeftHanded);
    a.colourSafe = flag(prefs, keys::kColourSafe);
    a.reducedMotion = flag(prefs, keys::kReducedMotion);
    a.swipeSensitivity = keys::ranged(prefs, keys::kSwipeSensitivity, kMinSensitivity, kMaxSensitivity, 100);
    // A size not in the list, such as 110, leaves textScale at 100.
    const int t = prefs.getInt(keys::kTextScale);
    if (std::find(kTextScales.begin(), kTextScales.end(), t) != kTextScales.end()) a.textScale = t;
    return a;
}

} // namespace topbin
