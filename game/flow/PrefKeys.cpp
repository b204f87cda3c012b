/*
 * Builds and checks the names of stored preferences and links game modes to their keys. Numbered
 * keys are a prefix plus a plain index: `indexed` writes that form and `isKnown` accepts it back.
 */
#include "game/flow/PrefKeys.h"

#include "engine/prefs/Prefs.h"

#include <algorithm>
#include <cassert>
#include <charconv>

namespace topbin::keys {
namespace modes {

bool isPlayable(std::string_view mode) {
    return std::find(kPlayable.begin(), kPlayable.end(), mode) != kPlayable.end();
}

// The -1 for a mode without a lock must be caught before it reaches `indexed`, which asserts
// against negatives.
int lockIndex(std::string_view mode) {
    auto it = std::find(kLockOrder.begin(), kLockOrder.end(), mode);
    return it == kLockOrder.end() ? -1 : int(it - kLockOrder.begin());
}

} // namespace modes

std::string indexed(std::string_view prefix, int index) {
    assert(index >= 0 && "indexed keys take a non-negative index");
    std::string key(prefix);
    key += std::to_string(index);
    return key;
}

// An item is owned when its key holds its own index: item 3 needs a stored 3, and a 1 there does
// not count.
bool ownsItem(std::string_view prefix, int index) { return Prefs::getInt(indexed(prefix, index)) == index; }

void grantItem(std::string_view prefix, int index) { Prefs::setInt(indexed(prefix, index), index); }

KeyKind kindOf(std::string_view key) { return key == kMode ? KeyKind::Text : KeyKind::Int; }

bool isKnown(std::string_view key) {
    if (std::find(kFixedKeys.begin(), kFixedKeys.end(), key) != kFixedKeys.end()) return true;
    for (std::string_view prefix : kIndexedPrefixes) {
        // The first matching prefix decides the answer, so a prefix that begins another one would
        // hide it if listed earlier.
        if (!key.starts_with(prefix)) continue;
        std::string_view digits = key.substr(prefix.size());
        // "modeUnlock03" is not the key of lock 3: the index is written without padding.
        if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) return false;
        int index = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        // Rejects trailing characters such as "3x", numbers too large for an int, and negatives.
        if (error != std::errc() || end != digits.data() + digits.size() || index < 0) return false;
        return prefix != kModeUnlockPrefix || index < int(modes::kLockOrder.size());
    }
    return false;
}

std::string_view highScoreKey(std::string_view mode) {
    if (mode == modes::kChallenge || mode == modes::kArcade) return kHighScoreChallenge;
    if (mode == modes::kNoMiss) return kHighScoreNoMiss;
    if (mode == modes::kTimeAttack) return kHighScoreTime;
    if (mode == modes::kFreekick) return kHighScoreFreekick;
    if (mode == modes::kPenalty) return kHighScorePenalty;
    if (mode == modes::kCorner) return kHighScoreCorner;
    // An empty view tells the caller that the mode has no best-score key.
    return {};
}

} // namespace topbin::keys
