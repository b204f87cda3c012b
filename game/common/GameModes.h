#pragma once
// The game modes in one table: a row per mode with everything that differs between them. The
// mode being played is the store's "mode" text, read again at every use; currentGameMode() does
// that read and finds the row.

#include "game/common/PrefKeys.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace topbin {

class Prefs;

/// What takes one of the shots left.
enum class ShotCost {
    Never, ///< shots are not counted
    Kick,  ///< every kick, 2.5 s after it leaves the foot
    Miss,  ///< every miss that is the player's fault (over the line wide, or stopped short)
};

/// How a match of the mode ends.
enum class MatchEnd {
    Never,    ///< it goes on until the player leaves
    Career,   ///< won at the level's goal target; lost when the shots left cannot reach it
    ShotsOut, ///< over when no shot is left
    Clock,    ///< over when the time-attack clock runs out
};

/// The panel a match that is over shows.
enum class EndPanel { None, Complete, Finish };

struct GameMode {
    std::string_view name;
    bool playable = true; ///< false for a mode that can be unlocked but not played

    // The ranges the shot controller draws the ball's spot from (metres, before its negation:
    // the ball goes to x in [-maxX, -minX], z in [-maxZ, -minZ]). No minZ keeps the scene's.
    std::optional<float> distanceMinZ;
    float distanceMaxZ = 30, distanceMinX = -15, distanceMaxX = 15;

    ShotCost shotCost = ShotCost::Never;
    /// Shots at the start of a match; -1: the career level's, from the "shots" key.
    int startShots = 0;
    /// The key the best match score is kept under; empty: none is kept.
    std::string_view highScoreKey;
    /// The keeper's difficulty as a fraction of the level table (0 the first level, 1 the last).
    float keeperDifficulty = 0.2f;
    /// Shown when the match starts; "{0}" stands for the goal target.
    std::string_view startSentence;
    /// A goal swaps the visible challenge task for a random one.
    bool randomChallengeTask = false;
    /// Its "modeUnlock" index, or -1 when the mode is always open.
    int lockIndex = -1;
    int price = 0; ///< coins that unlock it without the career

    MatchEnd matchEnd = MatchEnd::Never;
    EndPanel endPanel = EndPanel::None;
    /// The match start writes its start shots into "target" (the goal target on show).
    bool writesTarget = false;
    /// The end of a match earns one more fortune-wheel spin.
    bool earnsWheelChance = false;
};

/// Every named mode, in the order of the mode list; the lock indices run 0..kModeLockCount-1.
std::span<const GameMode> gameModes();
/// Locks there are: "modeUnlock0" to "modeUnlock7".
constexpr int kModeLockCount = 8;

/// The row of a mode name. A name outside the table (the empty text of a fresh install, or a
/// hand-edited store) gets the rules every other mode falls back to: the default spot ranges,
/// no counting, no best score, no sentence, no lock.
const GameMode& gameMode(std::string_view name);
/// The row of the mode in the store's "mode" key, read now.
const GameMode& currentGameMode(Prefs& prefs);
/// The mode whose "modeUnlock" index this is, or nullptr.
const GameMode* modeOfLock(int lockIndex);

/// The start sentence with the goal target filled in.
std::string startSentence(const GameMode& mode, int target);

} // namespace topbin
