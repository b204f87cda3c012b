// The match flow in the real "GamePlay" scene: every mode's counters, end rule and end panel under
// real kicks, the career's win and loss with their panels and their bookkeeping, the three more
// shots, the pause, the time-attack clock, and the word on every shot. Panels are pressed as a
// player presses them, through scripted clicks and keys.

#include "GameSceneFixture.h"

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiSystem.h"
#include "game/common/GameConfig.h"
#include "game/flow/CounterPop.h"
#include "game/flow/GamePlay.h"
#include "game/flow/ResultBanner.h"
#include "game/keeper/GoalDetermine.h"
#include "game/keeper/GoalKeeperLevel.h"

#include <cstdio>
#include <optional>

namespace topbin::test {
namespace {

// Selects where the swipe in kick() ends: x 272, all but straight up from the ball, or x 530, far
// out to the right.
enum class Kick { Goal, Miss };

// A test fills store_ first, then calls begin(), because a match takes its level, target and shots
// from the store as it loads. After that it either plays real kicks through kick() or writes the
// match's counters directly and runs a few frames, so that the match judges them itself.
class MatchFlowTest : public GameScene {
protected:
    // Looked up afresh on each call because every load, Retry and Next puts a new match in place.
    // A reference kept across one of those would point at the match before it.
    GamePlay& gp() { return *GamePlay::instance; }
    // Real time, which runs on while the time scale is 0. Script times are written on this clock,
    // so that a click still lands while the match is paused.
    double now() const { return engine_->time().realTimeAsDouble(); }
    // Runs whole frames, so it returns at t or up to one frame past it. The small tolerance keeps
    // rounding from costing an extra frame when the clock already stands at t.
    void until(double t) {
        while (now() < t - 1e-9)
            frames(1);
    }
    /// A match panel, by its path under the heads-up or the modal layer, is showing.
    bool showing(const char* path) {
        // The first layer that has the path decides, even if the object there is hidden. A hidden
        // parent makes its children count as not showing, and a path found in neither layer gives
        // false as well.
        for (const char* layer : {"MatchPanels/Hud/", "MatchPanels/Modals/"})
            if (SceneObject* o = engine_->find(std::string(layer) + path)) return o->activeInHierarchy();
        return false;
    }
    // Takes the full path and reads the label whether or not its panel is visible. A missing
    // object or label gives "(none)", which keeps it apart from a label that is there but empty.
    std::string text(const std::string& path) {
        SceneObject* o = engine_->find(path);
        auto* l = o ? o->getComponent<TextLabel>() : nullptr;
        return l ? l->text : "(none)";
    }
    /// The career level as the menu writes it when the player picks it.
    void chooseLevel(int level) {
        // Level 0 asks for 3 goals in 6 shots and level 5 for 8 in 11. All three keys have to
        // agree, since the match reads its target and shots from the store.
        store_->setInt(keys::kLevelSelected, level);
        store_->setInt(keys::kTarget, level + 3);
        store_->setInt(keys::kShots, level + 6);
    }
    /// A press and release on a UI element, as the player's click; a few frames for it to land.
    void click(const std::string& path) {
        // Builds a script such as [{"t":1.020000,"click":"MatchPanels/Hud/Start/Play"}]. The time
        // lies just over one frame ahead, so the three frames run here cover the press and its
        // release.
        script((R"([{"t":)" + std::to_string(now() + 0.02) + R"(,"click":")" + path + "\"}]").c_str());
        frames(3);
    }
    void key(const char* name) {
        script((R"([{"t":)" + std::to_string(now() + 0.02) + R"(,"key":")" + name + "\"}]").c_str());
        frames(3);
    }
    /// Loads the mode, dismisses the start panel with its button, and takes the keeper away.
    void begin(const std::string& mode, bool keeper = false) {
        load(mode);
        frames(2);
        // The match stands still until this panel is dismissed. The fatal check below leaves only
        // begin() when it fails, not the calling test, so the keeper then stays in goal and the
        // test runs on with a failure already recorded.
        click("MatchPanels/Hud/Start/Play");
        ASSERT_FALSE(showing("Start"));
        if (!keeper) keeperAside();
    }
    /// A kick from the ball at (0, -20): straight in, or wide. Returns when the result is in, the
    /// kick's shot has been taken where kicks cost one, and the next turn has been set up.
    bool kick(Kick k) {
        prepare(0, -20);
        const double t = now() + 0.05;
        // The swipe's points lie at 0.3, 0.6, 0.85 and all of the way from x 270 to this end. A
        // miss passes x 348, 426 and 491 on its way to 530, while a goal stays within two pixels
        // of straight.
        const float endX = k == Kick::Goal ? 272 : 530;
        char buf[512];
        std::snprintf(
            buf, sizeof buf,
            R"([{"t":%.3f,"pointer":"down","x":270,"y":120},{"t":%.3f,"pointer":"move","x":%.1f,"y":200},)"
            R"({"t":%.3f,"pointer":"move","x":%.1f,"y":300},{"t":%.3f,"pointer":"move","x":%.1f,"y":380},)"
            R"({"t":%.3f,"pointer":"up","x":%.1f,"y":420}])",
            t, t + 0.03, 270 + (endX - 270) * 0.3, t + 0.06, 270 + (endX - 270) * 0.6, t + 0.09,
            270 + (endX - 270) * 0.85, t + 0.12, endX);
        script(buf);
        // Empty until the first result, which also keeps a later result from replacing it. The
        // subscription below captures this and goal by reference, so it is declared after them and
        // is destroyed before them.
        std::optional<double> resultAt;
        bool goal = false;
        Subscription s = GoalDetermine::EventFinishShoot.subscribe([&](bool g, Area) {
            if (!resultAt) resultAt = now(), goal = g;
        });
        // The limit of eight seconds turns a kick without a result into a failed check instead of
        // an endless loop. In that case the function returns false, the same as for a miss.
        while (!resultAt && now() < t + 8)
            frames(1);
        EXPECT_TRUE(resultAt) << "no result";
        // Waits for the later of two moments, 3.1 s after the swipe starts and 1.6 s after the
        // result. A result at t + 1 is held until t + 3.1, and one at t + 2 until t + 3.6. Tests
        // that look at something sooner after a result script their own swipe.
        until(std::max(t + 0.5 + 2.6, resultAt.value_or(t) + 1.6));
        return goal;
    }
};

// ---- every mode under real kicks ----

TEST_F(MatchFlowTest, EachModeCountsItsShotsEndsByItsRuleAndShowsItsPanel) {
    struct Case {
        const char* mode;
        int shots;         ///< at the start
        int afterGoal;     ///< shots left after a goal
        int afterMiss;     ///< and after a miss
        const char* panel; ///< shown once no shot is left; nullptr: the match never ends
        const char* best;  ///< the key the best score goes to
        int chanceGain;    ///< wheel spins earned by the end
    };
    // Two rules are at work. In challenge, nomiss and arcade only a miss costs a shot, so a goal
    // and a miss go 10, 10, 9; in freekick, penalty and corner each kick costs one, so they go 10,
    // 9, 8.
    const Case cases[] = {
        {"challenge", 10, 10, 9, "Finish", "highscorechallenge", 1},
        {"nomiss", 1, 1, 0, "Complete", "highscorenomiss", 0},
        {"freekick", 10, 9, 8, "Finish", "highscorefreekick", 0},
        {"arcade", 10, 10, 9, "Finish", "highscorechallenge", 1},
        {"penalty", 10, 9, 8, "Finish", "highscorepenalty", 0},
        {"corner", 10, 9, 8, "Finish", "highscorecorner", 0},
        {"practice", 0, 0, 0, nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Each mode starts from an empty store. Otherwise coins and wheel spins would add up from
        // case to case, and arcade would find the best score that challenge has just written under
        // the same key.
        store_ = PrefsStore::inMemory();
        store_->setInt(keys::kTarget, 77); // freekick leaves the last mode's target on show
        begin(c.mode);
        EXPECT_EQ(gp().totalShots, c.shots);
        // The modes that end write their number of shots over the 77, so challenge leaves 10
        // there. Freekick and practice leave the 77 as it was.
        EXPECT_EQ(store_->getInt(keys::kTarget),
                  std::string(c.mode) == "freekick" || !c.panel ? 77 : c.shots);

        ASSERT_TRUE(kick(Kick::Goal));
        EXPECT_EQ(gp().goals, 1);
        // This goal is worth 20 and the miss below adds nothing, so 20 is also the amount every
        // payment and best score further down is checked against.
        EXPECT_EQ(gp().score, 20);
        EXPECT_EQ(gp().totalShots, c.afterGoal);
        EXPECT_EQ(text("Scoreboard/TopBar/Goals"), "GOALS 1");

        ASSERT_FALSE(kick(Kick::Miss));
        EXPECT_EQ(gp().goals, 1);
        EXPECT_EQ(gp().totalShots, c.afterMiss);
        if (!c.panel) {
            for (const char* p : {"Complete", "Finish", "Fail", "Reward"})
                EXPECT_FALSE(showing(p)) << p;
            EXPECT_EQ(store_->getInt(keys::kScore), 0) << "practice pays nothing";
            continue;
        }
        // The last shot goes on a miss, whichever of the two rules takes it.
        if (gp().totalShots > 0) {
            // Nomiss is already at 0 after its one miss and skips this. The other modes stand at 8
            // or 9 and are moved to their last shot, so that a single miss brings them to 0.
            gp().totalShots = 1;
            kick(Kick::Miss);
        }
        EXPECT_LE(gp().totalShots, 0);
        EXPECT_TRUE(showing(c.panel));
        EXPECT_EQ(store_->getInt(keys::kScore), 20) << "the match score is paid once";
        EXPECT_EQ(store_->getInt(keys::kCurrentScore), 20);
        EXPECT_EQ(store_->getInt(c.best), 20);
        EXPECT_EQ(store_->getInt(keys::kChance), c.chanceGain);
        // Nomiss shows the Complete panel, but the label on the Finish card is filled in there
        // too, and text() reads it while it is hidden.
        EXPECT_EQ(text("MatchPanels/Modals/Finish/Card/Best/Value"), "20");
        frames(120);
        EXPECT_EQ(store_->getInt(keys::kScore), 20) << "later frames pay nothing more";
        EXPECT_EQ(store_->getInt(keys::kChance), c.chanceGain);
    }
}

// ---- the career ----

TEST_F(MatchFlowTest, CareerLevelZeroIsThreeGoalsInSixShotsWonOneSecondAfterTheThirdAndNextGoesOn) {
    chooseLevel(0);
    begin("kickoff");
    EXPECT_EQ(gp().totalShots, 6);
    EXPECT_EQ(gp().totalGoals, 3);
    EXPECT_EQ(text("MatchPanels/Hud/Start/Sentence"), "Score 3 Goals");
    EXPECT_EQ(text("Scoreboard/TopBar/Target"), "TARGET 3");
    EXPECT_EQ(text("Scoreboard/TopBar/Shots"), "SHOTS 6");
    EXPECT_TRUE(showing("KickoffHints/Hint0"));

    ASSERT_TRUE(kick(Kick::Goal));
    ASSERT_FALSE(kick(Kick::Miss));
    ASSERT_TRUE(kick(Kick::Goal));
    EXPECT_EQ(gp().totalShots, 3);
    // The third goal: the won panel waits a second.
    prepare(0, -20);
    script(R"([{"t":0,"pointer":"down","x":270,"y":120}])");
    std::optional<double> goalAt;
    // Taken in game time, the clock on which the panel's delay of one second is checked below. The
    // real time from now() serves only the script and the limit on the wait.
    Subscription s =
        GoalDetermine::EventFinishShoot.subscribe([&](bool, Area) { goalAt = engine_->time().time(); });
    // The swipe is scripted here rather than through kick(), which returns at least 1.6 s after
    // the result, when the won panel would already be up.
    const double t = now() + 0.05;
    char buf[400];
    std::snprintf(
        buf, sizeof buf,
        R"([{"t":%.3f,"pointer":"down","x":270,"y":120},{"t":%.3f,"pointer":"move","x":270,"y":200},)"
        R"({"t":%.3f,"pointer":"move","x":271,"y":300},{"t":%.3f,"pointer":"up","x":272,"y":420}])",
        t, t + 0.03, t + 0.06, t + 0.12);
    script(buf);
    while (!goalAt && now() < t + 8)
        frames(1);
    ASSERT_TRUE(goalAt);
    EXPECT_EQ(gp().goals, 3);
    // No frame has been run since the one that brought the result, so the unlock and the 60 coins
    // (three goals of 20) are booked with the goal itself and not with the panel a second later.
    EXPECT_EQ(store_->getInt(keys::kLevelUnlock), 1) << "the won level opens the next one at once";
    EXPECT_EQ(store_->getInt(keys::kScore), 60);
    // The two loops look 0.05 s before and after the full second, which is three frames either way
    // at 60 frames a second. They end only if game time advances, so nothing may pause the match
    // here.
    while (engine_->time().time() < *goalAt + 0.95)
        frames(1);
    EXPECT_FALSE(showing("Complete"));
    while (engine_->time().time() < *goalAt + 1.05)
        frames(1);
    EXPECT_TRUE(showing("Complete"));
    EXPECT_TRUE(showing("Complete/Card/Next"));
    EXPECT_FALSE(showing("Complete/Card/Retry"));
    EXPECT_EQ(text("MatchPanels/Modals/Complete/Card/ScoreRow/Value"), "60");
    EXPECT_TRUE(showing("Figures")) << "the won panel shows the match's figures";
    EXPECT_TRUE(showing("Backdrop")) << "the game dims behind it";
    frames(300);
    EXPECT_FALSE(showing("Fail")) << "a won level never shows the lost panel";
    EXPECT_EQ(store_->getInt(keys::kScore), 60) << "paid once";
    // Asks for the stored kind because getInt also gives 0 for a key that was never written. The
    // kind shows that the win did write this level's entry.
    EXPECT_EQ(store_->storedKind("levelselectedstar0"), PrefKind::Int);

    click("MatchPanels/Modals/Complete/Card/Next");
    frames(2);
    EXPECT_EQ(store_->getInt(keys::kLevelSelected), 1);
    EXPECT_EQ(store_->getInt(keys::kTarget), 4);
    EXPECT_EQ(store_->getInt(keys::kShots), 7);
    EXPECT_EQ(engine_->scenes().activeSceneName(), "GamePlay");
    EXPECT_EQ(GamePlay::instance->totalShots, 7);
    EXPECT_EQ(text("MatchPanels/Hud/Start/Sentence"), "Score 4 Goals");
    // The title counts from one, so stored level 1 reads as LEVEL 2. The hints below keep the
    // stored number.
    EXPECT_EQ(text("MatchPanels/Hud/Start/Title"), "CAREER  LEVEL 2");
    EXPECT_TRUE(showing("KickoffHints/Hint1"));
    EXPECT_FALSE(showing("KickoffHints/Hint0"));
}

// A level counts as lost as soon as fewer shots are left than goals are missing, not only at the
// last shot. One goal and three misses leave 2 shots for 2 goals, which is still open; the next
// miss leaves 1 shot for 2 goals, and the offer appears.
TEST_F(MatchFlowTest, ALostLevelOffersThreeMoreShotsForSixSecondsThenShowsTheLostPanel) {
    chooseLevel(0);
    begin("kickoff");
    ASSERT_TRUE(kick(Kick::Goal));
    for (int i = 0; i < 3; ++i)
        ASSERT_FALSE(kick(Kick::Miss));
    EXPECT_EQ(gp().totalShots, 2);
    EXPECT_FALSE(showing("Reward")) << "two shots can still make the two goals";
    // One more miss: one shot left, two goals missing.
    const double t0 = now();
    prepare(0, -20);
    char buf[400];
    std::snprintf(
        buf, sizeof buf,
        R"([{"t":%.3f,"pointer":"down","x":270,"y":120},{"t":%.3f,"pointer":"move","x":400,"y":300},)"
        R"({"t":%.3f,"pointer":"up","x":530,"y":420}])",
        t0 + 0.05, t0 + 0.08, t0 + 0.12);
    script(buf);
    // Stops in the frame that takes the shot, so that the start of the offer can be timed. kick()
    // would return well after it. The extra frame that follows lets the match judge the new count.
    while (gp().totalShots == 2 && now() < t0 + 6)
        frames(1);
    frames(1);
    ASSERT_EQ(gp().totalShots, 1);
    // This can be a frame or so later than the moment the panel opened, which is why the checks
    // below keep 0.1 s away from the full six seconds.
    const float shownAt = engine_->time().time();
    EXPECT_TRUE(showing("Reward")) << "at once";
    EXPECT_EQ(text("MatchPanels/Modals/Reward/Card/Countdown"), "6");
    while (engine_->time().time() < shownAt + 2.5f)
        frames(1);
    // About 3.5 of the six seconds are left and the label reads 4, so the fraction is not simply
    // cut off.
    EXPECT_EQ(text("MatchPanels/Modals/Reward/Card/Countdown"), "4") << "the offer counts down";
    while (engine_->time().time() < shownAt + 5.9f)
        frames(1);
    EXPECT_TRUE(showing("Reward"));
    EXPECT_FALSE(showing("Fail"));
    while (engine_->time().time() < shownAt + 6.1f)
        frames(1);
    EXPECT_FALSE(showing("Reward"));
    EXPECT_TRUE(showing("Fail")) << "six seconds later";
    frames(120);
    EXPECT_FALSE(showing("Reward"));
    EXPECT_TRUE(showing("Fail"));
    EXPECT_EQ(store_->getInt(keys::kScore), 0) << "a lost level pays no coins";
    EXPECT_EQ(store_->getInt(keys::kLevelUnlock), 0);
    // The game under the lost panel takes no swipe.
    int kicks = 0;
    Subscription k = Shoot::EventShoot.subscribe([&] { ++kicks; });
    // The ball is put back on its spot and the swipe is the straight one that scores elsewhere, so
    // that a count of 0 comes from the match refusing it. The 90 frames run well past the end of
    // the swipe.
    prepare(0, -20);
    const double t1 = now() + 0.05;
    std::snprintf(
        buf, sizeof buf,
        R"([{"t":%.3f,"pointer":"down","x":270,"y":120},{"t":%.3f,"pointer":"move","x":271,"y":300},)"
        R"({"t":%.3f,"pointer":"up","x":272,"y":420}])",
        t1, t1 + 0.05, t1 + 0.1);
    script(buf);
    frames(90);
    EXPECT_EQ(kicks, 0);
}

TEST_F(MatchFlowTest, ThreeMoreShotsReopenTheLevelAndKeepTheLostPanelAway) {
    chooseLevel(0);
    begin("kickoff");
    // Two goals missing with one shot left: the judge and the kicks have brought it here.
    gp().goals = 1;
    // Counters written by hand must fit together as real play would leave them: one goal is 20
    // points, and one shot for two missing goals is what brings up the offer on the next frames.
    gp().score = 20;
    gp().totalShots = 1;
    frames(2);
    ASSERT_TRUE(showing("Reward"));
    frames(60);
    click("MatchPanels/Modals/Reward/Card/Free");
    // The one shot that was left plus the three given. isFail stays set although play goes on, so
    // it does not tell by itself that the level is over.
    EXPECT_EQ(gp().totalShots, 4);
    EXPECT_TRUE(gp().isFail);
    EXPECT_FALSE(showing("Reward"));
    // Seven seconds outlast the six of the offer, so a lost panel still due from the first loss
    // would be up by now.
    frames(7 * 60);
    EXPECT_FALSE(showing("Fail")) << "the displays still waiting keep the lost panel away";
    EXPECT_FALSE(showing("Reward"));
    ASSERT_TRUE(kick(Kick::Goal));
    EXPECT_EQ(gp().totalShots, 3) << "play goes on: the kick takes its shot";
    EXPECT_EQ(gp().goals, 2);
}

TEST_F(MatchFlowTest, ALevelLostWithNoShotLeftAddsItsScoreToCashOnce) {
    chooseLevel(0);
    begin("kickoff");
    gp().goals = 2;
    gp().score = 40;
    gp().totalShots = 1;
    // One shot for one missing goal is still open, so nothing is offered before this kick. The
    // miss leaves 0 shots with the goal still missing.
    ASSERT_FALSE(kick(Kick::Miss));
    EXPECT_EQ(gp().totalShots, 0);
    // Ten seconds give the lost panel ample time to appear. A payment repeated on each frame would
    // show as a multiple of 40.
    frames(600);
    EXPECT_TRUE(showing("Fail"));
    EXPECT_EQ(store_->getInt(keys::kCash), 40) << "once, not once a frame";
    EXPECT_EQ(store_->getInt(keys::kScore), 0);
}

// Only a win of the highest open level opens a new one; every win rewrites the stars up to it.
TEST_F(MatchFlowTest, AWonLevelOpensTheNextOnlyFromTheHighestOpenLevel) {
    struct Case {
        int played, unlockBefore, unlockAfter;
    };
    for (Case c : {Case{0, 0, 1}, Case{4, 4, 5}, Case{2, 5, 5}, Case{0, 3, 3}}) {
        SCOPED_TRACE("level " + std::to_string(c.played) + " with " + std::to_string(c.unlockBefore) +
                     " open");
        store_ = PrefsStore::inMemory();
        store_->setInt(keys::kLevelUnlock, c.unlockBefore);
        store_->setInt(keys::kStar, 2); // never written by the game; set by hand it is what a win records
        chooseLevel(c.played);
        begin("kickoff");
        // Exactly the target that chooseLevel() has set, so the next frame sees the level won.
        // Level 4 needs 7 goals, which makes 140 points.
        gp().goals = c.played + 3;
        gp().score = 20 * gp().goals;
        frames(2);
        EXPECT_EQ(store_->getInt(keys::kLevelUnlock), c.unlockAfter);
        // Goes one level past the one played. After a win of level 2 the entries 0, 1 and 2 hold
        // the 2 set above, while entry 3 was not written and reads 0.
        for (int n = 0; n <= c.played + 1; ++n)
            EXPECT_EQ(store_->getInt("levelselectedstar" + std::to_string(n)), n <= c.played ? 2 : 0) << n;
        EXPECT_EQ(store_->getInt(keys::kScore), 20 * (c.played + 3));
        // Passes the second that the won panel waits. The score is read again afterwards because
        // opening the panel must not pay a second time.
        frames(70);
        EXPECT_TRUE(showing("Complete"));
        EXPECT_EQ(store_->getInt(keys::kScore), 20 * (c.played + 3));
    }
}

// ---- payment and best score ----

TEST_F(MatchFlowTest, TheEndPaysTheMatchScoreAndKeepsOnlyABetterBest) {
    struct Case {
        int best, score;
        int bestAfter;
        bool bestWritten;
        const char* shown;
    };
    // An equal score is no better, so 60 against 60 writes nothing. A best of -1 means that no
    // best is stored; a score of 0 then leaves the key unwritten, though the card still shows 0.
    const Case cases[] = {{60, 40, 60, false, "60"},
                          {60, 60, 60, false, "60"},
                          {60, 80, 80, true, "80"},
                          {-1, 0, 0, false, "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.best) + " best, " + std::to_string(c.score) + " scored");
        store_ = PrefsStore::inMemory();
        if (c.best >= 0) store_->setInt(keys::kHighScorePenalty, c.best);
        store_->setInt(keys::kScore, 100);
        const bool had = store_->storedKind(keys::kHighScorePenalty).has_value();
        begin("penalty");
        store_->commit(); // what was there before the match is on disk; see what the match writes
        gp().score = c.score;
        gp().goals = c.score / 20;
        gp().totalShots = 0;
        frames(2);
        EXPECT_TRUE(showing("Finish"));
        // The match score is added to the coins already there, so 40 points turn 100 into 140. The
        // current score below is replaced and holds this match alone.
        EXPECT_EQ(store_->getInt(keys::kScore), 100 + c.score);
        EXPECT_EQ(store_->getInt(keys::kCurrentScore), c.score);
        EXPECT_EQ(store_->getInt(keys::kHighScorePenalty), c.bestAfter);
        EXPECT_EQ(store_->storedKind(keys::kHighScorePenalty).has_value(), had || c.bestWritten);
        EXPECT_EQ(text("MatchPanels/Modals/Finish/Card/Best/Value"), c.shown);
        EXPECT_EQ(text("MatchPanels/Modals/Finish/Card/Goals/Value"), std::to_string(c.score / 20));
    }
}

// ---- the time-attack clock ----

TEST(GamePlayClock, ShowsWholeSecondsInTheFourDigitPattern) {
    // Seconds are rounded to the nearest whole number with halves going up, then written as four
    // digits with a colon in the middle. They are not turned into minutes: 59.5 gives 00:60, and
    // 123 gives 01:23.
    const std::pair<float, const char*> cases[] = {{60, "00:60"},    {5.4f, "00:05"}, {0.5f, "00:01"},
                                                   {59.5f, "00:60"}, {0.4f, "00:00"}, {123, "01:23"}};
    for (auto [seconds, shown] : cases)
        EXPECT_EQ(GamePlay::clockText(seconds), shown) << seconds;
}

TEST_F(MatchFlowTest, TheTimeAttackClockStandsStillUnderTheStartPanelAndEndsTheMatch) {
    load("timeattack");
    frames(60);
    EXPECT_TRUE(showing("Start"));
    EXPECT_FLOAT_EQ(gp().timer, 60);
    EXPECT_EQ(text("MatchPanels/Hud/Clock"), "00:60");
    EXPECT_TRUE(engine_->find("MatchPanels/Hud/Clock")->getComponent<TextLabel>()->enabled());
    click("MatchPanels/Hud/Start/Play");
    frames(60);
    EXPECT_EQ(text("MatchPanels/Hud/Clock"), "00:59");
    EXPECT_EQ(gp().totalShots, 60);
    EXPECT_EQ(store_->getInt(keys::kTarget), 60);
    // With the 3 frames of the click and the 60 above this makes 3613 frames, just over the 60
    // seconds of the clock at 60 frames a second.
    frames(59 * 60 + 10);
    EXPECT_TRUE(showing("Finish"));
    EXPECT_EQ(store_->storedKind(keys::kHighScoreTime), std::nullopt) << "a score of 0 is no new best";
    for (const char* mode : {"penalty", "kickoff"}) {
        load(mode);
        frames(2);
        EXPECT_FALSE(engine_->find("MatchPanels/Hud/Clock")->getComponent<TextLabel>()->enabled()) << mode;
    }
}

// ---- pause, keeper difficulty ----

TEST_F(MatchFlowTest, EscAndThePauseSwitchPauseWithThePanelAndItsFiguresAndResumeGoesOn) {
    chooseLevel(0);
    begin("kickoff");
    key("Escape");
    EXPECT_TRUE(showing("Pause"));
    EXPECT_EQ(engine_->time().timeScale(), 0.0f);
    EXPECT_TRUE(showing("Figures"));
    // showing() looks only at whether objects are active. The label is a component that can be
    // switched off on an active object, as the clock's is outside time attack, so it is checked by
    // itself.
    EXPECT_TRUE(
        engine_->find("MatchPanels/Modals/Figures/Shots/Value")->getComponent<TextLabel>()->enabled());
    EXPECT_EQ(text("MatchPanels/Modals/Figures/Shots/Value"), "6");
    frames(120);
    EXPECT_EQ(engine_->time().timeScale(), 0.0f) << "the pause holds";
    click("MatchPanels/Modals/Pause/Card/MoreGames");
    EXPECT_TRUE(logged("not opening the link " + GameConfig::get().links.shootgame +
                       ": there is no desktop to open it on"))
        << "the other game's page, from the settings file";
    EXPECT_TRUE(showing("Backdrop"));
    click("MatchPanels/Modals/Pause/Card/Resume");
    EXPECT_FALSE(showing("Pause"));
    EXPECT_FALSE(showing("Backdrop"));
    EXPECT_FALSE(showing("Figures"));
    EXPECT_EQ(engine_->time().timeScale(), 1.0f);
    click("Scoreboard/TopBar/Pause");
    EXPECT_TRUE(showing("Pause"));
    click("Scoreboard/TopBar/Pause");
    EXPECT_FALSE(showing("Pause"));
    EXPECT_EQ(engine_->time().timeScale(), 1.0f);
}

TEST_F(MatchFlowTest, TheKeeperPlaysAtTheModesLevel) {
    const std::pair<const char*, int> cases[] = {
        {"kickoff", 1}, {"nomiss", 1}, {"challenge", 1}, {"penalty", 2}, {"practice", 2}};
    for (auto [mode, level] : cases) {
        SCOPED_TRACE(mode);
        load(mode);
        frames(3);
        EXPECT_EQ(GoalKeeperLevel::share->_level, level);
        // Another level is written over the mode's own to see who has the last word. Penalty is
        // back at its 2 after two frames, while practice, which also started at 2, stays at 9.
        GoalKeeperLevel::share->setLevel(9); // the tuning panel
        frames(2);
        EXPECT_EQ(GoalKeeperLevel::share->_level, std::string(mode) == "practice" ? 9 : level)
            << "a counted match holds its level; practice leaves it to the panel";
    }
}

// ---- the connection gate ----

// Offline the match stands still behind the connection panel, flight and clock alike, and goes on
// by itself when the connection is back; the pause and slow motion keep their own time scale.
TEST_F(MatchFlowTest, WithoutAConnectionTheMatchWaitsBehindThePanelAndGoesOnWhenItReturns) {
    begin("timeattack");
    frames(30);
    const float clock = gp().timer;
    engine_->connectivity().force(false);
    frames(3);
    SceneObject& panel = *engine_->find("ConnectionPanel");
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_EQ(engine_->time().timeScale(), 0.0f);
    frames(300);
    // The allowance of 0.05 s is three frames at 60 a second, which covers what the clock may
    // still run before the wait takes hold.
    EXPECT_NEAR(gp().timer, clock, 0.05f) << "the clock stands still";
    engine_->time().setTimeScale(1); // another writer (the turn driver's reset) cannot undo the wait
    frames(2);
    EXPECT_EQ(engine_->time().timeScale(), 0.0f);
    // Takes the forced state away instead of forcing the connection on. The checks that follow
    // need the connection to read as present once nothing overrides it.
    engine_->connectivity().force(std::nullopt);
    frames(2);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(engine_->time().timeScale(), 1.0f);
    frames(60);
    EXPECT_LT(gp().timer, clock - 0.9f) << "and runs again";
    // The pause comes first and the loss of connection second, so the time scale is already 0 when
    // the wait begins. Ending the wait must leave that 0 alone and not simply set 1.
    key("Escape");
    engine_->connectivity().force(false);
    frames(3);
    engine_->connectivity().force(std::nullopt);
    frames(3);
    EXPECT_EQ(engine_->time().timeScale(), 0.0f) << "back online, a paused match stays paused";
}

TEST_F(MatchFlowTest, TheRewardButtonsAskForARewardedAdvertWithTheirFlagSet) {
    chooseLevel(0);
    begin("kickoff");
    gp().goals = 3;
    frames(70);
    ASSERT_TRUE(showing("Complete"));
    click("MatchPanels/Modals/Complete/Card/Double");
    // The flag is set by the press itself and says only which reward was asked for, not that an
    // advert has been watched.
    EXPECT_TRUE(gp().isDouble);
    // No primary advert has loaded: the match's secondary controller is asked.
    EXPECT_TRUE(logged("Showing Ad: Rewarded_Android"));
    load("kickoff");
    frames(2);
    click("MatchPanels/Hud/Start/Play");
    gp().goals = 1;
    gp().totalShots = 1;
    frames(2);
    ASSERT_TRUE(showing("Reward"));
    click("MatchPanels/Modals/Reward/Card/Watch");
    EXPECT_TRUE(gp().shots3);
    // The Free button adds its three shots at once. Watch adds none on the press, so the count
    // stays at 1 with the flag set.
    EXPECT_EQ(gp().totalShots, 1) << "no advert, no shots";
}

// ---- the word on every shot ----

TEST_F(MatchFlowTest, EveryShotEndsWithABannerClearOfTheBallAndTheCountersPop) {
    // Level 5 gives 11 shots for 8 goals. After a goal, a miss and a save there are 8 shots for 7
    // goals, so no won, lost or offer panel comes up between the shots.
    chooseLevel(5);
    begin("kickoff");
    // Each shot is looked at just after its result, while the banner is up.
    std::string title, detail;
    float pop = 0;
    // A swipe of its own is needed because kick() waits at least 1.6 s after the result. Here
    // title, detail and pop are read two frames after it, while the banner is still up.
    auto shot = [&](float endX, bool keeper) {
        if (keeper)
            GoalKeeper::share->gameObject().setActive(true);
        else
            keeperAside();
        prepare(0, -20);
        const double t = now() + 0.05;
        char buf[400];
        std::snprintf(
            buf, sizeof buf,
            R"([{"t":%.3f,"pointer":"down","x":270,"y":120},{"t":%.3f,"pointer":"move","x":%.1f,"y":250},)"
            R"({"t":%.3f,"pointer":"up","x":%.1f,"y":420}])",
            t, t + 0.05, 270 + (endX - 270) * 0.5, t + 0.12, endX);
        script(buf);
        // Whether the shot scored is told by the match's own count, so the returned value also
        // covers the counter that the pop belongs to.
        const int goalsBefore = gp().goals;
        bool done = false;
        Subscription r = GoalDetermine::EventFinishShoot.subscribe([&](bool, Area) { done = true; });
        while (!done && now() < t + 8)
            frames(1);
        frames(2);
        title = text("MatchPanels/Hud/Banner/Box/Title");
        detail = text("MatchPanels/Hud/Banner/Box/Detail");
        pop = engine_->find("Scoreboard/TopBar/Goals")->getComponent<CounterPop>()->strength();
        EXPECT_TRUE(showing("Banner/Box"));
        return gp().goals > goalsBefore;
    };
    EXPECT_TRUE(shot(272, false));
    EXPECT_EQ(title, "GOAL!");
    EXPECT_GT(pop, 0.5f) << "the goals figure jumps";
    frames(120);
    EXPECT_FALSE(showing("Banner/Box")) << "short";
    EXPECT_EQ(engine_->find("Scoreboard/TopBar/Goals")->getComponent<CounterPop>()->strength(), 0.0f);

    frames(60);
    EXPECT_FALSE(shot(540, false));
    EXPECT_EQ(title, "MISSED");
    EXPECT_EQ(detail, "");
    frames(60);
    EXPECT_FALSE(shot(272, true)) << "straight at the keeper";
    EXPECT_EQ(title, "SAVED!");

    // Where the banner is, in both orientations: above the ball, taking no press.
    for (Vec2 size : {Vec2(540, 960), Vec2(960, 540)}) {
        engine_->screen().setSize(int(size.x), int(size.y));
        frames(100); // the next turn is set up and the camera is back behind the ball
        prepare(0, -20);
        frames(30);
        SceneObject& box = *engine_->find("MatchPanels/Hud/Banner/Box");
        ScreenRect r = *Canvas::of(box)->rectOf(box, size);
        // Screen y grows upwards, as the swipes from y 120 towards the goal show. The banner's
        // lower edge is therefore compared with the ball and its upper edge with the scoreboard.
        const Vec3 ball = CameraManager::share->_cameraMainComponent->worldToScreenPoint(
            Shoot::share->transform().position());
        EXPECT_GT(r.min.y, ball.y + 60) << "clear of the ball at " << size.x << "x" << size.y;
        EXPECT_GT(r.min.y, 120) << "clear of where the swipe starts";
        EXPECT_LE(r.max.y, size.y - 90) << "under the scoreboard";
        // The banner lies where swipes pass, so it must let the pointer through to the game.
        EXPECT_FALSE(box.getComponent<Panel>()->takesPointer());
    }
}

TEST(ResultBannerNames, HighScoreAreasHaveANameAndThePlainCentreNone) {
    EXPECT_EQ(ResultBanner::areaName(Area::Top), "UNDER THE BAR");
    EXPECT_EQ(ResultBanner::areaName(Area::CornerLeft), "TOP LEFT CORNER");
    EXPECT_EQ(ResultBanner::areaName(Area::CornerRight), "TOP RIGHT CORNER");
    EXPECT_EQ(ResultBanner::areaName(Area::Left), "LEFT SIDE");
    EXPECT_EQ(ResultBanner::areaName(Area::Right), "RIGHT SIDE");
    EXPECT_EQ(ResultBanner::areaName(Area::Normal), "");
}

// ---- the panels as a player meets them ----

// Every button of the match panels is a fingertip or more and on the screen, upright and on its side.
TEST_F(MatchFlowTest, EveryMatchButtonIsTouchSizedAndOnScreen) {
    load("kickoff");
    frames(1);
    std::vector<Button*> buttons;
    engine_->find("MatchPanels")->getComponentsInChildren(buttons, true);
    // The list includes buttons on hidden panels. The minimum count keeps the loops below from
    // passing on an empty or shortened list.
    ASSERT_GE(buttons.size(), 15u);
    // The size is handed to rectOf(), so the layout is worked out for both orientations without
    // resizing the screen.
    for (Vec2 size : {Vec2(540, 960), Vec2(960, 540)})
        for (Button* b : buttons) {
            SCOPED_TRACE(b->gameObject().name());
            ScreenRect r = *Canvas::of(b->gameObject())->rectOf(b->gameObject(), size);
            EXPECT_GE(std::min(r.width(), r.height()), 44.0f);
            EXPECT_GE(r.min.x, 0);
            EXPECT_GE(r.min.y, 0);
            EXPECT_LE(r.max.x, size.x);
            EXPECT_LE(r.max.y, size.y);
        }
}

TEST_F(MatchFlowTest, RetryReloadsTheMatchAndMenuAsksForTheMenuScene) {
    begin("penalty");
    gp().totalShots = 0;
    frames(2);
    ASSERT_TRUE(showing("Finish"));
    // Kept only to compare addresses. The reload replaces this match, so the pointer must not be
    // followed afterwards.
    GamePlay* first = GamePlay::instance.get();
    click("MatchPanels/Modals/Finish/Card/Retry");
    frames(2);
    EXPECT_NE(GamePlay::instance.get(), first) << "a fresh match";
    EXPECT_EQ(GamePlay::instance->totalShots, 10);
    EXPECT_FALSE(showing("Finish"));
    EXPECT_TRUE(showing("Start"));
    // Menu asks for the scene at index 1, and a GamePlay scene is put there so that the load shows
    // as a new match. The same name stands at index 2, so the check below goes by the index and
    // not by the name.
    engine_->scenes().setBuildList({"Loading", "GamePlay", "GamePlay"});
    GamePlay::instance->totalShots = 0;
    frames(2);
    first = GamePlay::instance.get();
    click("MatchPanels/Modals/Finish/Card/Menu");
    frames(2);
    EXPECT_EQ(engine_->scenes().activeSceneIndex(), 1);
    EXPECT_NE(GamePlay::instance.get(), first);
}

} // namespace
} // namespace topbin::test
