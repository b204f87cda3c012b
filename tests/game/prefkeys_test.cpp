/*
 * Pins the spelling of saved preference keys and the rules for reading them, with keys and
 * expected values written as literals so a changed constant fails here. Tests of naming, key kinds
 * and modes call the key helpers directly. Tests of ownership, defaults and ranges go through a
 * Prefs object, which the fixture backs with an in-memory store. Item ownership ties the two
 * together: a helper builds the key from prefix and index, and the value stored under it decides
 * the answer.
 */
#include "game/common/GameModes.h"
#include "game/common/PrefKeys.h"

#include "engine/prefs/Prefs.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace topbin {
namespace {

using keys::KeyKind;

class PrefKeysTest : public ::testing::Test {
protected:
    void SetUp() override { prefs_.install(store_.get()); }
    // Declared before prefs_ so that it is destroyed after it; SetUp hands over only a raw
    // pointer, which this member must outlive.
    std::unique_ptr<PrefsStore> store_ = PrefsStore::inMemory();
    Prefs prefs_;
};

// The index goes straight after the prefix, with no separator or padding: 3 gives "modeUnlock3"
// and 10 gives "levelselectedstar10". Any underscore belongs to the prefix itself.
TEST(PrefKeys, IndexedKeysAppendTheDecimalIndex) {
    struct Case {
        std::string_view prefix;
        int index;
        const char* expected;
    };
    const Case cases[] = {
        {keys::kModeUnlockPrefix, 3, "modeUnlock3"},
        {keys::kLevelSelectedStarPrefix, 0, "levelselectedstar0"},
        {keys::kLevelSelectedStarPrefix, 10, "levelselectedstar10"},
        {keys::kLevelSelectedStarPrefix, 12, "levelselectedstar12"},
        {keys::kStadiumUnlockPrefix, 3, "stadium_unlock3"},
        {keys::kCharacterUnlockPrefix, 0, "character_unlock0"},
        {keys::kPlayerUnlockPrefix, 11, "player_unlock11"},
        {keys::kBallUnlockPrefix, 2, "ball_unlock2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keys::indexed(c.prefix, c.index), c.expected);
}

// An item is owned when the value under its key equals its own index, so a stored 1 does not
// unlock item 5. A missing key reads as 0, which makes item 0 owned from the start without any
// write.
TEST_F(PrefKeysTest, ItemsAreOwnedByIndex) {
    struct Case {
        // Spelled out in full rather than built with indexed(), so the key that ownsItem derives
        // from prefix and index is checked too.
        const char* key;
        std::optional<int> stored;
        int index;
        bool owned;
    };
    const Case cases[] = {
        {"player_unlock5", 5, 5, true},
        {"player_unlock5", 1, 5, false},
        {"player_unlock5", std::nullopt, 5, false},
        {"player_unlock0", std::nullopt, 0, true},
        {"player_unlock0", 0, 0, true},
        // A bought item 3 does not make item 0 of the kind look unowned.
        {"player_unlock0", 3, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // With no store installed, values set through prefs_ can still be read back from it.
        prefs_.install(nullptr);
        if (c.stored) prefs_.setInt(c.key, *c.stored);
        EXPECT_EQ(keys::ownsItem(prefs_, keys::kPlayerUnlockPrefix, c.index), c.owned);
    }

    prefs_.install(store_.get());
    keys::grantItem(prefs_, keys::kPlayerUnlockPrefix, 5);
    // Read from the store itself, not through prefs_: a grant must reach it without a separate
    // save call, and must write the index, not a plain 1.
    EXPECT_EQ(store_->getInt("player_unlock5"), 5);
    EXPECT_TRUE(keys::ownsItem(prefs_, keys::kPlayerUnlockPrefix, 5));
}

// Both getters are tried on each fixed key, whatever its kind: an absent value gives 0 or an empty
// string. That 0 is also why item 0 of each kind starts owned and item 1 does not.
TEST_F(PrefKeysTest, AFreshInstallReadsEveryDefault) {
    for (std::string_view key : keys::kFixedKeys) {
        SCOPED_TRACE(key);
        EXPECT_EQ(prefs_.getInt(key), 0);
        EXPECT_EQ(prefs_.getString(key), "");
    }
    for (std::string_view prefix : {keys::kStadiumUnlockPrefix, keys::kCharacterUnlockPrefix,
                                    keys::kPlayerUnlockPrefix, keys::kBallUnlockPrefix}) {
        SCOPED_TRACE(prefix);
        EXPECT_TRUE(keys::ownsItem(prefs_, prefix, 0));
        EXPECT_FALSE(keys::ownsItem(prefs_, prefix, 1));
    }
    for (int lock = 0; lock < kModeLockCount; ++lock)
        EXPECT_EQ(prefs_.getInt(keys::indexed(keys::kModeUnlockPrefix, lock)), 0);
}

// A setting's value outside its range (a hand-edited store, an older build's) reads as its default.
TEST_F(PrefKeysTest, ARangedSettingOutOfRangeReadsAsItsDefault) {
    struct Case {
        std::optional<int> stored;
        int read;
    };
    // Both bounds are inclusive, so 50 and 200 are kept. Outside them the value is not clamped:
    // 201 gives 100, not 200, and 49 gives 100, not 50.
    const Case cases[] = {{std::nullopt, 100}, {0, 100},   {49, 100},  {50, 50},
                          {137, 137},          {200, 200}, {201, 100}, {-150, 100}};
    for (const Case& c : cases) {
        // A missing value shows as -1 in the failure trace; no case stores -1.
        SCOPED_TRACE(c.stored.value_or(-1));
        prefs_.install(nullptr);
        if (c.stored) prefs_.setInt(keys::kSwipeSensitivity, *c.stored);
        EXPECT_EQ(keys::ranged(prefs_, keys::kSwipeSensitivity, 50, 200, 100), c.read);
    }
    EXPECT_EQ(keys::kSwipeSensitivity, "swipesensitivity");
    EXPECT_EQ(keys::kSwipeReadout, "swipereadout");
}

// The names as the saved data spells them; a typo in a constant loses the players' values.
TEST(PrefKeys, EveryStoredNameIsInTheCatalogue) {
    // clang-format off
    const std::set<std::string_view> fixed = {
        "startgame", "gameplay", "mode", "levelselected", "target", "shots", "level_unlock", "star",
        "score", "currentscore", "cash", "chance", "kickoff", "highscorechallenge", "highscorenomiss",
        "highscoretime", "highscorefreekick", "highscorepenalty", "highscorecorner", "stadium",
        "stadium1", "stadium2", "stadium3", "stadiumselected", "character", "player", "ball", "music",
        "sound", "quality", "rank"};
    // clang-format on
    EXPECT_EQ(std::set<std::string_view>(keys::kFixedKeys.begin(), keys::kFixedKeys.end()), fixed);
    const std::set<std::string_view> prefixes = {"modeUnlock",       "levelselectedstar", "stadium_unlock",
                                                 "character_unlock", "player_unlock",     "ball_unlock"};
    // Comparing as sets ignores order and repeats, so a missing or extra prefix fails but a
    // duplicate entry would not.
    EXPECT_EQ(std::set<std::string_view>(keys::kIndexedPrefixes.begin(), keys::kIndexedPrefixes.end()),
              prefixes);
}

// An indexed key is known only in the form indexed() would write: "levelselectedstar10" passes,
// while a leading zero, a sign, trailing text, no digits or a number too big for an int fails.
// Mode locks also have an upper bound, with 7 known and 8 not. Matching is case-sensitive.
TEST(PrefKeys, KnownKeysAndKinds) {
    struct Case {
        const char* key;
        bool known;
        KeyKind kind;
    };
    const Case cases[] = {
        {"mode", true, KeyKind::Text},
        {"score", true, KeyKind::Int},
        {"stadium1", true, KeyKind::Int},
        {"modeUnlock0", true, KeyKind::Int},
        {"modeUnlock7", true, KeyKind::Int},
        {"modeUnlock8", false, KeyKind::Int},
        {"levelselectedstar10", true, KeyKind::Int},
        {"levelselectedstar010", false, KeyKind::Int},
        {"levelselectedstar-1", false, KeyKind::Int},
        {"levelselectedstar", false, KeyKind::Int},
        {"player_unlock11", true, KeyKind::Int},
        {"player_unlock1x", false, KeyKind::Int},
        {"ball_unlock99999999999", false, KeyKind::Int},
        {"Mode", false, KeyKind::Int},
        {"scroe", false, KeyKind::Int},
        {"", false, KeyKind::Int},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(keys::isKnown(c.key), c.known);
        // Unknown keys report Int as well, so the kind alone does not tell whether a key exists;
        // isKnown has to be asked.
        EXPECT_EQ(keys::kindOf(c.key), c.kind);
    }
}

// A lock of -1 means the mode has none, and an empty key means it keeps no best score. Being
// playable is separate from having a lock: "11player" holds lock 7 yet is not playable, while
// "practice" is playable with no lock. "arcade" shares its best score key with "challenge", so a
// write for one shows in the other.
TEST(PrefKeys, ModesLocksAndBestScores) {
    struct Case {
        const char* mode;
        bool playable;
        int lock;
        const char* highScore;
    };
    const Case cases[] = {
        {"kickoff", true, -1, ""},
        {"challenge", true, 0, "highscorechallenge"},
        {"freekick", true, 1, "highscorefreekick"},
        {"timeattack", true, 2, "highscoretime"},
        {"nomiss", true, 3, "highscorenomiss"},
        {"arcade", true, 4, "highscorechallenge"},
        {"penalty", true, 5, "highscorepenalty"},
        {"corner", true, 6, "highscorecorner"},
        {"11player", false, 7, ""},
        {"practice", true, -1, ""},
        {"Challenge", false, -1, ""},
        {"", false, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(keys::modes::isPlayable(c.mode), c.playable);
        EXPECT_EQ(keys::modes::lockIndex(c.mode), c.lock);
        EXPECT_EQ(keys::highScoreKey(c.mode), c.highScore);
    }
}

} // namespace
} // namespace topbin
