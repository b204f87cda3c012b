#pragma once
// The saved-progress keys: their names, kinds and encodings. The names are the persisted format;
// changing one loses every player's value under it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace topbin {
class Prefs;
}

namespace topbin::keys {

/// Names the "mode" key holds.
namespace modes {
constexpr std::string_view kKickoff = "kickoff";
constexpr std::string_view kChallenge = "challenge";
constexpr std::string_view kNoMiss = "nomiss";
constexpr std::string_view kFreekick = "freekick";
constexpr std::string_view kArcade = "arcade";
constexpr std::string_view kTimeAttack = "timeattack";
constexpr std::string_view kPenalty = "penalty";
constexpr std::string_view kCorner = "corner";
constexpr std::string_view kPractice = "practice";
/// Can be unlocked, never played.
constexpr std::string_view kElevenPlayer = "11player";

// The rest of what tells the modes apart is the table in GameModes.h; these read it.
bool isPlayable(std::string_view mode);
/// The mode's lock index, or -1 for a mode without a lock ("kickoff", "practice") or an unknown name.
int lockIndex(std::string_view mode);
} // namespace modes

enum class KeyKind { Int, Text };

// The text key.
constexpr std::string_view kMode = "mode";

// Integer keys.
constexpr std::string_view kStartGame = "startgame";
constexpr std::string_view kGameplay = "gameplay";
constexpr std::string_view kLevelSelected = "levelselected";
constexpr std::string_view kTarget = "target";
constexpr std::string_view kShots = "shots";
constexpr std::string_view kLevelUnlock = "level_unlock";
constexpr std::string_view kStar = "star";
/// The coin balance.
constexpr std::string_view kScore = "score";
constexpr std::string_view kCurrentScore = "currentscore";
constexpr std::string_view kCash = "cash";
/// Fortune-wheel spins available.
constexpr std::string_view kChance = "chance";
/// The career threshold whose unlock notice was shown last.
constexpr std::string_view kKickoff = "kickoff";
/// Shared by "challenge" and "arcade".
constexpr std::string_view kHighScoreChallenge = "highscorechallenge";
constexpr std::string_view kHighScoreNoMiss = "highscorenomiss";
constexpr std::string_view kHighScoreTime = "highscoretime";
constexpr std::string_view kHighScoreFreekick = "highscorefreekick";
constexpr std::string_view kHighScorePenalty = "highscorepenalty";
constexpr std::string_view kHighScoreCorner = "highscorecorner";
constexpr std::string_view kStadium = "stadium";
/// 1 hides the lock image of main-menu stadium picture N.
constexpr std::string_view kStadium1 = "stadium1";
constexpr std::string_view kStadium2 = "stadium2";
constexpr std::string_view kStadium3 = "stadium3";
constexpr std::string_view kStadiumSelected = "stadiumselected";
/// The selected goalkeeper.
constexpr std::string_view kCharacter = "character";
/// The selected kicker.
constexpr std::string_view kPlayer = "player";
constexpr std::string_view kBall = "ball";
/// kOnOffNeverSet, kOn or kOff.
constexpr std::string_view kMusic = "music";
constexpr std::string_view kSound = "sound";
constexpr std::string_view kQuality = "quality";
constexpr std::string_view kRank = "rank";

/// Every key that is not indexed.
// clang-format off
constexpr auto kFixedKeys = std::to_array<std::string_view>({
    kMode, kStartGame, kGameplay, kLevelSelected, kTarget, kShots, kLevelUnlock, kStar, kScore,
    kCurrentScore, kCash, kChance, kKickoff, kHighScoreChallenge, kHighScoreNoMiss, kHighScoreTime,
    kHighScoreFreekick, kHighScorePenalty, kHighScoreCorner, kStadium, kStadium1, kStadium2, kStadium3,
    kStadiumSelected, kCharacter, kPlayer, kBall, kMusic, kSound, kQuality, kRank});
// clang-format on

/// Beyond the catalogue, the desktop game's own: 1 once the human keeper's controls were shown.
constexpr std::string_view kKeeperHint = "keeperhint";
/// 1 draws, after each flick, what the shot controller read from it (F2 switches it).
constexpr std::string_view kSwipeReadout = "swipereadout";
/// Percent on the swipe's gains, 50..200; anything else reads as 100.
constexpr std::string_view kSwipeSensitivity = "swipesensitivity";

// More of the player's settings, also beyond the catalogue; 0 or never set is the game as
// designed. Values outside a key's range read as its default (game/common/Accessibility.h).
/// 1 mirrors the UI's sides.
constexpr std::string_view kLeftHanded = "lefthanded";
/// 1 colours the high-score areas and result banners apart without red against green.
constexpr std::string_view kColourSafe = "coloursafe";
/// Percent text size: 100, 125 or 150.
constexpr std::string_view kTextScale = "textscale";
/// 1 cuts the camera's intro flight short.
constexpr std::string_view kReducedMotion = "reducedmotion";

// Prefixes of the indexed keys; indexed() appends the index.
/// 1 = the mode with that lock index is unlocked (see GameMode::lockIndex).
constexpr std::string_view kModeUnlockPrefix = "modeUnlock";
/// Stars recorded for career level N.
constexpr std::string_view kLevelSelectedStarPrefix = "levelselectedstar";
// Shop items, owned by index (see ownsItem).
constexpr std::string_view kStadiumUnlockPrefix = "stadium_unlock";
constexpr std::string_view kCharacterUnlockPrefix = "character_unlock";
constexpr std::string_view kPlayerUnlockPrefix = "player_unlock";
constexpr std::string_view kBallUnlockPrefix = "ball_unlock";

constexpr auto kIndexedPrefixes =
    std::to_array<std::string_view>({kModeUnlockPrefix, kLevelSelectedStarPrefix, kStadiumUnlockPrefix,
                                     kCharacterUnlockPrefix, kPlayerUnlockPrefix, kBallUnlockPrefix});

// Values of "music" and "sound". Never set leaves the scene's own initial state.
constexpr std::int32_t kOnOffNeverSet = 0;
constexpr std::int32_t kOn = 1;
constexpr std::int32_t kOff = 2;

/// prefix + decimal index, no padding or separator: ("levelselectedstar", 10) -> "levelselectedstar10".
/// `index` must not be negative.
std::string indexed(std::string_view prefix, int index);

/// Item `index` of a shop kind (one of the *_unlock prefixes) is owned when its key holds `index`,
/// so item 0 is owned from the start.
bool ownsItem(Prefs& prefs, std::string_view prefix, int index);
/// Records item `index` of the kind as owned.
void grantItem(Prefs& prefs, std::string_view prefix, int index);

/// The integer at `key` when it lies in [lo, hi], else `fallback` (a key never written reads 0).
std::int32_t ranged(Prefs& prefs, std::string_view key, std::int32_t lo, std::int32_t hi,
                    std::int32_t fallback);

/// The kind of value the key holds: Text for "mode" only. Keys outside the catalogue are Int.
KeyKind kindOf(std::string_view key);
/// Whether the key is in the catalogue: a fixed key, or a prefix followed by a decimal index
/// without leading zeros (0..7 for "modeUnlock").
bool isKnown(std::string_view key);

/// The best-score key of a mode, or empty for a mode that keeps none ("kickoff", "practice").
std::string_view highScoreKey(std::string_view mode);

} // namespace topbin::keys
