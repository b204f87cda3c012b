/*
 * Holds the rules of each mode as one constant table and answers lookups in it by name or by lock
 * index. Callers get references or pointers to the rows themselves, which are never copied or
 * changed and live as long as the program. A name that matches no row yields a separate fallback
 * row, so a lookup by name has no failure to handle, while a lookup by lock can return null. A new
 * mode is a new row; fields it leaves out take the defaults of GameMode.
 */
#include "game/common/GameModes.h"

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

#include <algorithm>
#include <array>

namespace topbin {
namespace {
namespace m = keys::modes;

// Each row names only what differs from the defaults in GameMode.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
// clang-format off
constexpr std::array kModes{
    GameMode{.name = m::kKickoff, .shotCost = ShotCost::Kick, .startShots = -1,
             .keeperDifficulty = 0.1f, .startSentence = "Score {0} Goals", .matchEnd = MatchEnd::Career,
             .endPanel = EndPanel::Complete},
    GameMode{.name = m::kChallenge, .shotCost = ShotCost::Miss, .startShots = 10,
             .highScoreKey = keys::kHighScoreChallenge, .keeperDifficulty = 0.15f,
             .startSentence = "You Miss A Goal, Miss A Short", .randomChallengeTask = true,
             .lockIndex = 0, .price = 500, .matchEnd = MatchEnd::ShotsOut, .endPanel = EndPanel::Finish,
             .writesTarget = true, .earnsWheelChance = true},
    GameMode{.name = m::kNoMiss, .shotCost = ShotCost::Miss, .startShots = 1,
             .highScoreKey = keys::kHighScoreNoMiss, .keeperDifficulty = 0.1f,
             .startSentence = "You Miss A Goal, You Lose", .lockIndex = 3, .price = 1000,
             .matchEnd = MatchEnd::ShotsOut, .endPanel = EndPanel::Complete, .writesTarget = true},
    GameMode{.name = m::kFreekick, .distanceMinZ = 44, .distanceMaxZ = 55,
             .shotCost = ShotCost::Kick, .startShots = 10, .highScoreKey = keys::kHighScoreFreekick,
             .startSentence = "Score Goal From Long Distance", .lockIndex = 1, .price = 1500,
             .matchEnd = MatchEnd::ShotsOut, .endPanel = EndPanel::Finish},
    GameMode{.name = m::kArcade, .shotCost = ShotCost::Miss, .startShots = 10,
             .highScoreKey = keys::kHighScoreChallenge, .startSentence = "You Miss A Goal, Miss A Short",
             .lockIndex = 4, .price = 2500, .matchEnd = MatchEnd::ShotsOut, .endPanel = EndPanel::Finish,
             .writesTarget = true, .earnsWheelChance = true},
    GameMode{.name = m::kTimeAttack, .shotCost = ShotCost::Kick, .startShots = 60,
             .highScoreKey = keys::kHighScoreTime, .startSentence = "How Many Goals You Can Score",
             .lockIndex = 2, .price = 2000, .matchEnd = MatchEnd::Clock, .endPanel = EndPanel::Finish,
             .writesTarget = true},
    GameMode{.name = m::kPenalty, .distanceMinZ = 15, .distanceMaxZ = 15, .distanceMinX = -1,
             .distanceMaxX = 1, .shotCost = ShotCost::Kick, .startShots = 10,
             .highScoreKey = keys::kHighScorePenalty, .startSentence = "Time To Strike Penalties",
             .lockIndex = 5, .price = 3000, .matchEnd = MatchEnd::ShotsOut, .endPanel = EndPanel::Finish,
             .writesTarget = true},
    GameMode{.name = m::kCorner, .distanceMinZ = 10, .distanceMaxZ = 10, .distanceMinX = 40,
             .distanceMaxX = 46, .shotCost = ShotCost::Kick, .startShots = 10,
             .highScoreKey = keys::kHighScoreCorner, .startSentence = "Score Tricky Goals",
             .lockIndex = 6, .price = 3500, .matchEnd = MatchEnd::ShotsOut, .endPanel = EndPanel::Finish,
             .writesTarget = true},
    GameMode{.name = m::kPractice, .startSentence = "It's Time For Practice"},
    GameMode{.name = m::kElevenPlayer, .playable = false, .lockIndex = 7, .price = 300000},
};
// clang-format on

constexpr GameMode kOtherMode{.name = "", .playable = false};
#pragma GCC diagnostic pop

// Counts, for each lock from 0 to kModeLockCount - 1, the rows that carry it and wants exactly
// one. The rows stand in list order, not lock order (0, 3, 1, 4, 2, 5, 6, 7), so a gap or a
// duplicate is hard to spot by eye. Rows with -1 are never counted. The loop stops at
// kModeLockCount, so a new lock needs that constant raised too.
constexpr bool locksAreDense() {
    for (int lock = 0; lock < kModeLockCount; ++lock)
        if (std::count_if(kModes.begin(), kModes.end(),
                          [&](const GameMode& g) { return g.lockIndex == lock; }) != 1)
            return false;
    return true;
}
// Checked while compiling: modeOfLock() returns the first match, so a duplicate index would hide
// the later mode.
static_assert(locksAreDense(), "every lock index belongs to exactly one mode");

} // namespace

std::span<const GameMode> gameModes() { return kModes; }

// Compares the whole name, case included, in a linear scan. The empty text equals no row's name
// and so reaches the fallback, which is not playable and has lock index -1.
const GameMode& gameMode(std::string_view name) {
    for (const GameMode& g : kModes)
        if (g.name == name) return g;
    return kOtherMode;
}

// The returned row belongs to the table, not to the text read from the store, so it stays valid;
// it does not follow a later change of the "mode" key.
const GameMode& currentGameMode(Prefs& prefs) { return gameMode(prefs.getString(keys::kMode)); }

// Lock 3 gives the "nomiss" row and 8 gives nullptr. Without the test for a negative index, -1
// would match "kickoff", the first row that has no lock.
const GameMode* modeOfLock(int lockIndex) {
    for (const GameMode& g : kModes)
        if (lockIndex >= 0 && g.lockIndex == lockIndex) return &g;
    return nullptr;
}

// For a target of 5, "Score {0} Goals" becomes "Score 5 Goals".
std::string startSentence(const GameMode& mode, int target) { return format(mode.startSentence, target); }

} // namespace topbin
