// The mode table: the rows that no scene test reaches (sentences, prices, the keeper's level per
// mode, the fallback row), and that the scene reads the store's mode again at every use.

#include "GameSceneFixture.h"

#include "game/common/GameModes.h"
#include "game/flow/GamePlay.h"
#include "game/keeper/GoalDetermine.h"
#include "game/keeper/GoalKeeperLevel.h"
#include "game/tuning/GKDebug.h"

#include <set>

namespace topbin::test {
namespace {

// The first two tests look up rows by name and compare their fields, with no scene loaded. The
// scene tests then load "practice" and check what a row does in play: its difficulty fraction goes
// through GKDebug to GoalKeeperLevel, and its shot cost shows in the match's totalShots. The
// store's mode is changed while the scene runs, without loading it again.
TEST(GameModes, SentencesPricesAndLocks) {
    struct Case {
        const char* mode;
        const char* sentence; ///< with a target of 7
        int startShots, lock, price;
    };
    // Only the "kickoff" sentence uses the target of 7. A lock of -1 marks a mode without a lock,
    // and those rows have price 0.
    const Case cases[] = {
        {"kickoff", "Score 7 Goals", -1, -1, 0},
        {"challenge", "You Miss A Goal, Miss A Short", 10, 0, 500},
        {"freekick", "Score Goal From Long Distance", 10, 1, 1500},
        {"timeattack", "How Many Goals You Can Score", 60, 2, 2000},
        {"nomiss", "You Miss A Goal, You Lose", 1, 3, 1000},
        {"arcade", "You Miss A Goal, Miss A Short", 10, 4, 2500},
        {"penalty", "Time To Strike Penalties", 10, 5, 3000},
        {"corner", "Score Tricky Goals", 10, 6, 3500},
        {"11player", "", 0, 7, 300000},
        {"practice", "It's Time For Practice", 0, -1, 0},
    };
    std::set<std::string_view> seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const GameMode& m = gameMode(c.mode);
        EXPECT_EQ(m.name, c.mode);
        EXPECT_EQ(startSentence(m, 7), c.sentence);
        EXPECT_EQ(m.startShots, c.startShots);
        EXPECT_EQ(m.lockIndex, c.lock);
        EXPECT_EQ(m.price, c.price);
        if (c.lock >= 0) {
            ASSERT_NE(modeOfLock(c.lock), nullptr);
            // Addresses are compared, so both lookups must lead to the same row and not to an
            // equal copy.
            EXPECT_EQ(modeOfLock(c.lock), &m) << "the lock's key leads back to its mode";
        }
        seen.insert(m.name);
    }
    // Fails when a mode is added to the table without a row here.
    EXPECT_EQ(seen.size(), gameModes().size()) << "every row is in the cases";
    // One below the first lock and one past the last both give null.
    EXPECT_EQ(modeOfLock(-1), nullptr);
    EXPECT_EQ(modeOfLock(kModeLockCount), nullptr);
}

TEST(GameModes, AnUnknownNameGetsTheFallbackRow) {
    // Names match exactly: a capital letter or a trailing space is enough to miss the row.
    for (const char* name : {"", "Challenge", "kickoff ", "none"}) {
        SCOPED_TRACE(name);
        const GameMode& m = gameMode(name);
        EXPECT_FALSE(m.playable);
        EXPECT_FALSE(m.distanceMinZ) << "the scene's own nearest distance stays";
        EXPECT_EQ(m.distanceMaxZ, 30);
        EXPECT_EQ(m.distanceMinX, -15);
        EXPECT_EQ(m.distanceMaxX, 15);
        EXPECT_EQ(m.shotCost, ShotCost::Never);
        EXPECT_TRUE(m.highScoreKey.empty());
        EXPECT_FLOAT_EQ(m.keeperDifficulty, 0.2f);
        EXPECT_EQ(startSentence(m, 3), "");
        EXPECT_EQ(m.lockIndex, -1);
        EXPECT_FALSE(m.randomChallengeTask);
    }
}

// GoogleTest does not allow TEST and TEST_F in one suite, so the scene tests need a suite name of
// their own.
class GameModesScene : public GameScene {};

TEST_F(GameModesScene, TheKeepersDifficultyFractionPicksItsLevel) {
    struct Case {
        const char* mode;
        int level;
    };
    const Case cases[] = {{"kickoff", 1},    {"nomiss", 1},  {"challenge", 1}, {"freekick", 2}, {"arcade", 2},
                          {"timeattack", 2}, {"penalty", 2}, {"corner", 2},    {"practice", 2}, {"", 2}};
    load("practice");
    frames(2);
    ASSERT_TRUE(GKDebug::instance);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // No row expects level 7, so a callback that changed nothing would fail instead of passing
        // on the level left by the previous row.
        GoalKeeperLevel::share->setLevel(7);
        GKDebug::instance->onValueChanged_LevelGK(gameMode(c.mode).keeperDifficulty);
        EXPECT_EQ(GoalKeeperLevel::share->_level, c.level);
    }
}

TEST_F(GameModesScene, TheModeIsReadAgainAtEveryKickAndMiss) {
    // The scene starts in practice, where nothing costs a shot; the store then changes under it.
    load("practice");
    frames(1);
    Shoot& shoot = *Shoot::share;
    GamePlay& match = *GamePlay::instance;
    struct Case {
        const char* mode;
        int byKick, byMiss;
    };
    // No row charges for both, so a cost taken at the wrong moment shows up in one of the two
    // checks.
    const Case cases[] = {{"practice", 0, 0}, {"penalty", 1, 0}, {"nomiss", 0, 1}, {"kickoff", 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        engine_->prefs().setString(keys::kMode, c.mode);
        prepare(0, -20);
        frames(1);
        int before = match.totalShots;
        // The swipe is handed straight to the shot controller, 500 px up the screen, without going
        // through the input source.
        shoot.mouseBegin(Vec3(270, 100, 0));
        shoot.mouseMove(Vec3(270, 600, 0));
        // Stops the judging of this kick; otherwise a miss in "nomiss" could take its shot here
        // and spoil the count for the kick.
        GoalDetermine::share->reset(); // the kick's own rule only
        frames(160);                   // 2.67 s: past the kick's 2.5 s
        EXPECT_EQ(match.totalShots, before - c.byKick);

        // A ball that stops short of the line costs a shot where misses do.
        before = match.totalShots;
        prepare(0, -10);
        // Starts the judging by hand with no kick, so the kick's cost stays out and only the miss
        // can change the count taken just before.
        GoalDetermine::share->eventShoot();
        frames(75); // 1.25 s standing still
        EXPECT_FALSE(GoalDetermine::share->_goalCheck) << "judged";
        EXPECT_EQ(match.totalShots, before - c.byMiss);
    }
}

} // namespace
} // namespace topbin::test
