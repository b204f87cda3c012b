/*
 * Builds the store's indexed keys, reads and writes values through them, and checks key names
 * against the catalogue. Questions about a mode are passed on to the GameModes table, so its rules
 * are kept in one place.
 */
#include "game/common/PrefKeys.h"

#include "engine/core/Assert.h"
#include "engine/prefs/Prefs.h"
#include "game/common/GameModes.h"

#include <algorithm>
#include <charconv>

namespace topbin::keys {
namespace modes {

bool isPlayable(std::string_view mode) { return gameMode(mode).playable; }

int lockIndex(std::string_view mode) { return gameMode(mode).lockIndex; }

} // namespace modes

std::string indexed(std::string_view prefix, int index) {
    TOPBIN_ASSERT(index >= 0, "indexed keys take a non-negative index");
    std::string key(prefix);
    key += std::to_string(index);
    return key;
}

// A key never written reads 0, which equals index 0 but no higher one. A stored 1 under item 2's
// key does not count as owned.
bool ownsItem(Prefs& prefs, std::string_view prefix, int index) {
    return prefs.getInt(indexed(prefix, index)) == index;
}

void grantItem(Prefs& prefs, std::string_view prefix, int index) {
    prefs.setInt(indexed(prefix, index), index);
}

std::int32_t ranged(Prefs& prefs, std::string_view key, std::int32_t lo, std::int32_t hi,
                    std::int32_t fallback) {
    const std::int32_t v = prefs.getInt(key);
    return v >= lo && v <= hi ? v : fallback;
}

KeyKind kindOf(std::string_view key) { return key == kMode ? KeyKind::Text : KeyKind::Int; }

bool isKnown(std::string_view key) {
    if (std::find(kFixedKeys.begin(), kFixedKeys.end(), key) != kFixedKeys.end()) return true;
    for (std::string_view prefix : kIndexedPrefixes) {
        if (!key.starts_with(prefix)) continue;
        std::string_view digits = key.substr(prefix.size());
        // "modeUnlock03" is not the key of lock 3: the index is written without padding.
        if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) return false;
        int index = 0;
        // The whole rest must be one number that fits an int: "12x" stops early, and too many
        // digits set the error.
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        if (error != std::errc() || end != digits.data() + digits.size() || index < 0) return false;
        // Only the mode locks have an upper bound: "modeUnlock7" is known and "modeUnlock8" is
        // not, while "ball_unlock8" is.
        return prefix != kModeUnlockPrefix || index < kModeLockCount;
    }
    return false;
}

std::string_view highScoreKey(std::string_view mode) { return gameMode(mode).highScoreKey; }

} // namespace topbin::keys
