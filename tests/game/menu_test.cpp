// The real "MainMenu" scene driven as a player drives it: scripted clicks and keys on its panels,
// with the saved progress read back from the store.

#include "GameSceneFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiSystem.h"
#include "game/common/GameConfig.h"
#include "game/flow/menumanager.h"

#include <map>
#include <vector>

namespace topbin::test {
namespace {

using Keys = std::map<std::string, int>;

// Loads the main menu scene, feeds it scripted clicks, keys and pointer steps frame by frame, and
// checks which panels are shown, what the store holds and which scene is active. A test normally
// starts with enter(), which builds a new in-memory store, seeds it and loads the scene; again()
// reloads the scene but keeps that store, so it shows what survives a visit. Many tests walk a
// table of cases in one body, calling enter() per row so that stored progress does not leak from
// row to row. The static GameStarted flag, the global audio pause and the captured log live
// outside the store, so they are reset separately.
class MenuTest : public GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        // The flag is static and outlives a scene load, so a test that reached a match would
        // otherwise make the next one start as a return from play.
        menumanager::GameStarted = false;
    }
    void TearDown() override {
        // The pause belongs to the whole audio system. The sound test ends with it switched on,
        // and without this line it would carry over into later tests.
        AudioSystem::setPaused(false);
        GameScene::TearDown();
    }
    /// The menu entered with these stored values; a returning player unless "startgame" says otherwise.
    void enter(const Keys& stored = {}) {
        store_ = PrefsStore::inMemory();
        // Written before the caller's values, so an entry such as {"startgame", 0} overwrites it
        // and gives a fresh install.
        store_->setInt(keys::kStartGame, 1);
        for (const auto& [k, v] : stored)
            store_->setInt(k, v);
        again();
    }
    /// Back in the menu with the same store, as after a match or a restart.
    void again() {
        load("", "MainMenu");
        frames(1);
    }
    // Presses one key 0.05 s from now and runs on for another 0.05 s after it, so the menu has
    // reacted when this returns.
    void key(const char* name) {
        // Script steps carry absolute times on the real-time clock, so the step is placed slightly
        // ahead of the present moment.
        const double t = engine_->time().realTimeAsDouble() + 0.05;
        script((R"([{"t": )" + toText(t) + R"(, "key": ")" + name + "\"}]").c_str());
        until(t + 0.1);
    }
    // The closing quote is part of the searched text, so asking about Level2 cannot match a
    // refusal logged for Level20.
    bool cannotClick(const std::string& path) { return loggedPart("cannot click \"" + path + "\""); }
    // Searches all lines captured so far, not just those of the latest click; a match may stem
    // from an earlier step.
    bool loggedPart(const std::string& part) const {
        const auto& lines = Log::captured();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    std::string scene() { return engine_->scenes().activeSceneName(); }
    /// The shown one of the menu's page panels.
    std::vector<std::string> pages() {
        std::vector<std::string> out;
        // The result follows the order of this list, not the order in which panels opened, and
        // expected lists must be written the same way. Panels can be shown together, as with Main,
        // BottomBar and Quit. A panel missing here would go unnoticed.
        for (const char* p : {"Main", "BottomBar", "Modes", "Levels", "Settings", "Shop", "HighScore", "Quit",
                              "Loading", "FortuneWheel", "Congrats", "Notice", "TryYourLuck"})
            if (shown(std::string("Menu/") + p)) out.push_back(p);
        return out;
    }
};

// The position is the index used in the "modeUnlock" keys, so the order must not change. It is not
// the order of the career: 8 levels open index 3 (NoMiss), while 10 open index 1 (FreeKick).
const std::string kModeLock[8] = {"Challenge", "FreeKick", "TimeAttack", "NoMiss",
                                  "Arcade",    "Penalty",  "Corner",     "11Player"};
// Index 3 gives "Menu/Modes/Grid/NoMiss/Lock". The index must lie between 0 and 7, as nothing
// checks it.
std::string lockOf(int index) { return "Menu/Modes/Grid/" + kModeLock[index] + "/Lock"; }
std::string levelLock(int n) { return "Menu/Levels/Scroll/Content/Level" + std::to_string(n) + "/Lock"; }

// ---- arriving ----

struct ArrivalCase {
    const char* name;
    Keys stored;
    int chance;      ///< after the start
    bool invitation; ///< TryYourLuckPanel
    // The rank is checked both in the store and as the value of the rank bar; the gold is read
    // from its label alone.
    int rank, gold;
};

// A fresh install is given one spin and is invited to use it. A returning player who already holds
// one spin is not invited, but one with two is, so the invitation does not follow from the spin
// count being above zero.
TEST_F(MenuTest, ArrivalGivesTheFirstRunItsSpinAndTheRankItsBalance) {
    const ArrivalCase cases[] = {
        {"a fresh install", {{"startgame", 0}}, 1, true, 0, 0},
        {"a returning player with one spin", {{"chance", 1}}, 1, false, 0, 0},
        {"two spins waiting", {{"chance", 2}}, 2, true, 0, 0},
        {"a positive balance", {{"score", 59}}, 0, false, 50, 2},
    };
    for (const ArrivalCase& c : cases) {
        SCOPED_TRACE(c.name);
        enter(c.stored);
        EXPECT_EQ(get(keys::kChance), c.chance);
        // The fresh install row is the one that proves a write here, from 0 to 1; the other rows
        // were seeded with 1 and must keep it.
        EXPECT_EQ(get(keys::kStartGame), 1);
        EXPECT_EQ(shown("Menu/TryYourLuck"), c.invitation);
        EXPECT_EQ(get(keys::kRank), c.rank);
        EXPECT_EQ(engine_->find("Menu/TopBar/Rank/Bar")->getComponent<Slider>()->value(), float(c.rank));
        EXPECT_EQ(text("Menu/TopBar/Gold/Amount"), std::to_string(c.gold));
        // Compared with the stored score, not a literal, so the label must read 59 in the last row
        // and 0 in the others.
        EXPECT_EQ(text("Menu/TopBar/Coins/Cash"), std::to_string(get(keys::kScore)));
        // Every mode locked, level 0 open and level 1 shut; no congratulation.
        for (int i = 0; i < 8; ++i)
            EXPECT_TRUE(on(lockOf(i))) << kModeLock[i];
        EXPECT_FALSE(on(levelLock(0)));
        EXPECT_TRUE(on(levelLock(1)));
        EXPECT_FALSE(shown("Menu/Congrats"));
        EXPECT_TRUE(shown("Menu/Main") && shown("Menu/BottomBar"));
    }
}

TEST_F(MenuTest, BackFromAMatchTheBottomBarStaysHidden) {
    // Set before enter(), because the menu decides about its bottom bar while it starts; SetUp()
    // has just cleared the flag.
    menumanager::GameStarted = true;
    enter();
    EXPECT_TRUE(shown("Menu/Main"));
    EXPECT_FALSE(shown("Menu/BottomBar"));
}

// ---- career thresholds ----

struct ThresholdCase {
    const char* name;
    Keys stored;
    std::vector<int> unlocked; ///< lock indices whose key is 1 and overlay hidden
    const char* congrats;      ///< nullptr: none shown
    int kickoff;               ///< stored threshold afterwards
};

// A mode opens when "level_unlock" equals its threshold, not when it has passed it: at 5 Challenge
// stays locked although 3 was left behind. The "kickoff" key remembers the last threshold
// announced. When it already holds 3, a return at 3 still turns modeUnlock0 from 0 to 1 but shows
// no congratulation.
TEST_F(MenuTest, ThresholdsUnlockOnlyByEqualityAtTheMenusStart) {
    const ThresholdCase cases[] = {
        {"levels 2, 3 and 4 won in a row, back at 5", {{"level_unlock", 5}}, {}, nullptr, 0},
        {"back at 3", {{"level_unlock", 3}}, {0}, "Congrats You Have Unlocked Challenge Mode", 3},
        {"back at 3 again: the key is written again, the notice not shown",
         {{"level_unlock", 3}, {"kickoff", 3}, {"modeUnlock0", 0}},
         {0},
         nullptr,
         3},
        {"back at 8",
         {{"level_unlock", 8}, {"kickoff", 3}, {"modeUnlock0", 1}},
         {0, 3},
         "Congrats You Have Unlocked No Miss Mode",
         8},
        {"back at 10", {{"level_unlock", 10}}, {1}, "Congrats You Have Unlocked FreeKick Mode", 10},
        {"back at 79", {{"level_unlock", 79}}, {7}, "Congrats You Have Unlocked 11 Player Mode", 79},
    };
    for (const ThresholdCase& c : cases) {
        SCOPED_TRACE(c.name);
        enter(c.stored);
        for (int i = 0; i < 8; ++i) {
            // A row lists just the open modes; the remaining indices are checked to be locked, in
            // the stored key as well as on the overlay. At 10 that means index 0 must stay locked,
            // since its key was not seeded.
            const bool open = std::find(c.unlocked.begin(), c.unlocked.end(), i) != c.unlocked.end();
            EXPECT_EQ(get(keys::indexed(keys::kModeUnlockPrefix, i)), open ? 1 : 0) << i;
            EXPECT_EQ(on(lockOf(i)), !open) << kModeLock[i];
        }
        EXPECT_EQ(shown("Menu/Congrats"), c.congrats != nullptr);
        if (c.congrats) {
            EXPECT_EQ(text("Menu/Congrats/Card/Text"), c.congrats);
        }
        // Stays 0 at level 5, which meets no threshold, and otherwise equals the threshold just
        // met.
        EXPECT_EQ(get(keys::kKickoff), c.kickoff);
        // Levels up to "level_unlock" are open, the next one is not (the grid ends at 79).
        const int top = get(keys::kLevelUnlock);
        EXPECT_FALSE(on(levelLock(top)));
        // At 79 there is no Level80 button to look up, so the check for a locked neighbour is
        // skipped.
        if (top < 79) {
            EXPECT_TRUE(on(levelLock(top + 1)));
        }
    }
}

TEST_F(MenuTest, TheCongratulationIsShownOnceAndItsOkClosesIt) {
    enter({{"level_unlock", 3}});
    EXPECT_TRUE(shown("Menu/Congrats"));
    clicks({"Menu/Congrats/Card/Ok"});
    EXPECT_FALSE(shown("Menu/Congrats"));
    // Uses again() and not enter(): the "kickoff" value written on the first visit must still be
    // in the store, since it holds back the second notice.
    again();
    EXPECT_FALSE(shown("Menu/Congrats")) << "the second return at 3";
    EXPECT_FALSE(on(lockOf(0)));
}

// ---- buying a mode ----

struct BuyCase {
    const char* mode; ///< the mode button's name
    int balance;
    // Index into kModeLock; it must name the same mode as the button above, because the key and
    // the overlay are found through it.
    int lock;
    bool bought;
    const char* message; ///< congratulation or notice
};

TEST_F(MenuTest, AModeIsBoughtWithExactlyItsPriceAndAShortBalanceOnlyShowsTheNotice) {
    const BuyCase cases[] = {
        {"Challenge", 500, 0, true, "Congrats You Have Unlocked Challenge Mode"},
        {"Challenge", 499, 0, false, "Play Atleast 3 Levels of Kickoff or Unlock with 500$"},
        {"NoMiss", 1000, 3, true, "Congrats You Have Unlocked No Miss Mode"},
        {"Corner", 3000, 6, false, "Play Atleast 25 Levels of Kickoff or Unlock with 3500$"},
        {"11Player", 300000, 7, true, "Sorry For Inconvenience, mode not available"},
    };
    for (const BuyCase& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " with " + std::to_string(c.balance));
        // The new store locks Challenge again, so the 499 row is not affected by the purchase made
        // in the 500 row.
        enter({{"score", c.balance}});
        clicks({"Menu/Main/Play", "Menu/Modes/Grid/" + std::string(c.mode) + "/Lock/Buy"});
        // Zero is right because the rows that buy bring exactly the price, for example 500 - 500.
        // A row with money to spare would need its own expected remainder.
        EXPECT_EQ(get(keys::kScore), c.bought ? 0 : c.balance);
        EXPECT_EQ(get(keys::indexed(keys::kModeUnlockPrefix, c.lock)), c.bought ? 1 : 0);
        EXPECT_EQ(on(lockOf(c.lock)), !c.bought);
        EXPECT_EQ(shown("Menu/Congrats"), c.bought);
        EXPECT_EQ(shown("Menu/Notice"), !c.bought);
        // Success and refusal write to different panels, so the label to read depends on the
        // outcome. The 11Player row is a purchase too, yet expects its own wording in the
        // congratulation panel.
        EXPECT_EQ(text(c.bought ? "Menu/Congrats/Card/Text" : "Menu/Notice/Card/Text"), c.message);
        EXPECT_EQ(text("Menu/TopBar/Coins/Cash"), std::to_string(get(keys::kScore)));
    }
}

// ---- choosing a mode ----

TEST_F(MenuTest, ABoughtModeShowsItsBestScoreAndStartsItsMatchSevenSecondsAfterOk) {
    // Seeding the unlock key opens Challenge without going through a purchase, and the best score
    // is planted under that mode's own key.
    enter({{"modeUnlock0", 1}, {"highscorechallenge", 140}});
    clicks({"Menu/Main/Play", "Menu/Modes/Grid/Challenge"});
    EXPECT_EQ(engine_->prefs().getString(keys::kMode), "challenge");
    EXPECT_TRUE(shown("Menu/HighScore"));
    EXPECT_EQ(text("Menu/HighScore/Card/Score"), "140");
    // Leaving the card by Back must not start anything; the mode is then chosen a second time to
    // go on with Ok.
    clicks({"Menu/HighScore/Card/Back"});
    EXPECT_TRUE(shown("Menu/Modes"));
    EXPECT_FALSE(shown("Menu/HighScore"));
    clicks({"Menu/Modes/Grid/Challenge", "Menu/HighScore/Card/Ok"});
    EXPECT_TRUE(shown("Menu/Loading"));
    // Read after clicks() has returned, so slightly later than the press itself. Waiting to 6.8 s
    // and not to 7 leaves room for that difference.
    const double pressed = engine_->time().timeAsDouble();
    while (engine_->time().timeAsDouble() < pressed + 6.8)
        frames(1);
    EXPECT_EQ(scene(), "MainMenu");
    // Twenty frames of 1/60 s add a third of a second, which carries the clock from 6.8 s to about
    // 7.13 s, past the moment of loading.
    frames(20);
    EXPECT_EQ(scene(), "GamePlay");
    EXPECT_EQ(engine_->prefs().getString(keys::kMode), "challenge");
}

// The extra button passes a name that modeSelection does not list. Such a press stores the mode
// last chosen on this visit, which the test shows by pressing it before and after Challenge has
// been picked.
TEST_F(MenuTest, AModeNameOutsideTheListWritesTheModeRememberedOnThisVisit) {
    enter({{"modeUnlock0", 1}});
    // A button the scene does not have, bound as the scene's mode buttons are.
    LoadResult r = loadSceneText(engine_->assets(), R"({"objects": [{"name": "Extra", "components": [
        {"type": "Canvas", "referenceResolution": [540, 960], "sortOrder": 5}], "children": [{"name": "Bogus",
        "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "size": [60, 60]}, {"type": "Button", "onClick": {"call": "menumanager.modeSelection",
        "arg": "11player"}}]}]}]})",
                                 "extra.json");
    // The result is dereferenced on the next line, which needs a successful load.
    ASSERT_TRUE(r.ok()) << r.error();
    // The button joins the running menu without a reload, so what the menu remembers of this visit
    // is kept between the presses.
    engine_->adopt(r->roots);
    clicks({"Extra/Bogus"});
    EXPECT_EQ(engine_->prefs().getString(keys::kMode), "") << "nothing remembered yet on this visit";
    clicks({"Menu/Main/Play", "Menu/Modes/Grid/Challenge", "Menu/HighScore/Card/Back"});
    // A different mode is planted straight in the store. Without it "challenge" would still be
    // there from the earlier choice, and the last check would pass even if the press wrote
    // nothing.
    engine_->prefs().setString(keys::kMode, "corner");
    clicks({"Extra/Bogus"});
    EXPECT_EQ(engine_->prefs().getString(keys::kMode), "challenge");
    EXPECT_TRUE(shown("Menu/Modes")) << "and nothing else changes";
}

struct LevelCase {
    int unlock;
    int level;
    bool starts; ///< false: its lock covers it
    // In the cases here the target is the level plus 3 and the shots are the level plus 6: level 2
    // gives 5 and 8. Both are 0 where the lock stops the click and nothing is written.
    int target, shots;
};

TEST_F(MenuTest, ALevelButtonWritesItsGoalsAndShotsAndLoadsTheMatchAfterSevenSeconds) {
    const LevelCase cases[] = {
        {0, 0, true, 3, 6},
        {2, 2, true, 5, 8},
        {2, 3, false, 0, 0},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " with " + std::to_string(c.unlock) + " open");
        enter({{"level_unlock", c.unlock}});
        const std::string button = "Menu/Levels/Scroll/Content/Level" + std::to_string(c.level);
        clicks({"Menu/Main/Play", "Menu/Modes/Grid/Kickoff", button});
        EXPECT_EQ(engine_->prefs().getString(keys::kMode), "kickoff");
        EXPECT_TRUE(shown("Menu/Levels"));
        EXPECT_EQ(cannotClick(button), !c.starts);
        // For level 0 this cannot tell a write from an unset key, as both read 0; in that row the
        // target and the shots prove that the button worked.
        EXPECT_EQ(get(keys::kLevelSelected), c.starts ? c.level : 0);
        EXPECT_EQ(get(keys::kTarget), c.target);
        EXPECT_EQ(get(keys::kShots), c.shots);
        EXPECT_EQ(shown("Menu/Loading"), c.starts);
        const double pressed = engine_->time().timeAsDouble();
        while (engine_->time().timeAsDouble() < pressed + 6.8)
            frames(1);
        EXPECT_EQ(scene(), "MainMenu");
        // The locked row waits out the same time, which shows that no load was quietly scheduled.
        frames(20);
        EXPECT_EQ(scene(), c.starts ? "GamePlay" : "MainMenu");
    }
}

TEST_F(MenuTest, TheLevelGridScrollsToItsLastLevels) {
    // "kickoff" is seeded with 79 as well, so the menu does not greet the player with the 79
    // congratulation before the clicks.
    enter({{"level_unlock", 79}, {"kickoff", 79}});
    clicks({"Menu/Main/Play", "Menu/Modes/Grid/Kickoff", "Menu/Levels/Scroll/Content/Level79"});
    // The quoted time is 16 frames of 1/60 s. It depends on how many steps came before and how
    // they are spaced, so adding a click above changes this text.
    EXPECT_TRUE(loggedPart(
        "\"Menu/Levels/Scroll/Content/Level79\" at t=0.26666666666666666: nothing there takes a press"))
        << "below the window until scrolled";
    EXPECT_FALSE(shown("Menu/Loading"));
    const double t = engine_->time().realTimeAsDouble() + 0.05;
    // The wheel turns with the pointer at the middle of a 540 by 960 view, over the grid. The
    // click follows 0.1 s later, when the list has moved and Level79 can be found inside the
    // window.
    script((R"([{"t": )" + toText(t) + R"(, "wheel": -40, "x": 270, "y": 480},
                {"t": )" +
            toText(t + 0.1) + R"(, "click": "Menu/Levels/Scroll/Content/Level79"}])")
               .c_str());
    until(t + 0.2);
    EXPECT_EQ(get(keys::kLevelSelected), 79);
    EXPECT_EQ(get(keys::kTarget), 82);
    EXPECT_EQ(get(keys::kShots), 85);
}

TEST_F(MenuTest, PracticeStartsAtOnceBehindTheLoadingPanel) {
    enter();
    clicks({"Menu/Main/Play", "Menu/Modes/Grid/Practice"});
    EXPECT_EQ(engine_->prefs().getString(keys::kMode), "practice");
    EXPECT_TRUE(shown("Menu/Loading"));
    EXPECT_TRUE(loggedPart("Interstitial")) << "an interstitial is asked for";
    // 430 frames are about 7.17 s. This sets an upper bound on the wait and does not check when
    // exactly the match loads.
    frames(7 * 60 + 10);
    EXPECT_EQ(scene(), "GamePlay");
}

// ---- settings ----

struct SettingCase {
    const char* name;
    // 1 means on and 2 means off; 0 stands for a setting that has not been chosen yet.
    int stored;                  ///< "music" or "sound" when the menu loads
    std::vector<int> afterPress; ///< the stored value after each press
};

// The first press after a load stores 2 whatever was stored before, and later presses alternate.
// With music stored off the sequence is therefore 2, 1, 2: the first press changes nothing that
// can be heard.
TEST_F(MenuTest, TheFirstPressOfASettingAfterALoadSwitchesItOff) {
    const SettingCase cases[] = {
        {"music stored off", 2, {2, 1, 2}},
        {"music stored on", 1, {2, 1}},
        {"music never set", 0, {2, 1}},
    };
    for (const SettingCase& c : cases) {
        SCOPED_TRACE(c.name);
        enter({{"music", c.stored}});
        // Looked up again in every row, because enter() loads the scene anew and the source from
        // the previous row belongs to the old one.
        AudioSource& music = *engine_->find("MenuMusic")->getComponent<AudioSource>();
        // With 0 stored the menu leaves the source alone, and the scene has it playing.
        EXPECT_EQ(music.isPlaying(), c.stored != 2) << "as stored, or the scene's own state";
        clicks({"Menu/BottomBar/Settings"});
        EXPECT_EQ(shown("Menu/Settings/Content/Music/MusicOn"), c.stored != 2);
        for (size_t i = 0; i < c.afterPress.size(); ++i) {
            clicks({"Menu/Settings/Content/Music"});
            const bool on = c.afterPress[i] == 1;
            EXPECT_EQ(get(keys::kMusic), c.afterPress[i]) << "press " << i + 1;
            EXPECT_EQ(shown("Menu/Settings/Content/Music/MusicOn"), on) << "press " << i + 1;
            EXPECT_EQ(music.isPlaying(), on) << "press " << i + 1;
        }
    }
}

// Uses the same 1 and 2 as the music setting, but acts on the pause of the whole audio system
// instead of one source.
TEST_F(MenuTest, SoundPressesPauseAndResumeAllAudio) {
    enter({{"sound", 1}});
    EXPECT_FALSE(AudioSystem::paused());
    clicks({"Menu/BottomBar/Settings", "Menu/Settings/Content/Sound"});
    EXPECT_EQ(get(keys::kSound), 2);
    EXPECT_TRUE(AudioSystem::paused());
    EXPECT_FALSE(shown("Menu/Settings/Content/Sound/SoundOn"));
    clicks({"Menu/Settings/Content/Sound"});
    EXPECT_EQ(get(keys::kSound), 1);
    EXPECT_FALSE(AudioSystem::paused());
    again();
    EXPECT_FALSE(AudioSystem::paused());
    enter({{"sound", 2}});
    EXPECT_TRUE(AudioSystem::paused()) << "a stored off pauses audio when the menu starts";
}

TEST_F(MenuTest, TheGraphicsChoiceIsStoredAppliedAndShownNextTime) {
    enter({{"quality", 1}});
    EXPECT_EQ(engine_->screen().qualityLevel(), 1);
    Dropdown& d = *engine_->find("Menu/Settings/Content/Graphics")->getComponent<Dropdown>();
    EXPECT_EQ(d.value(), 1);
    clicks({"Menu/BottomBar/Settings", "Menu/Settings/Content/Graphics"});
    ASSERT_TRUE(d.isOpen());
    // The view is needed to turn the dropdown's layout into screen positions; it can be absent,
    // hence the check before it is used.
    auto view = Canvas::viewOf(d, engine_->ui().screenSize());
    ASSERT_TRUE(view);
    const ScreenRect list = d.listRect(*view);
    // Rows of an open list are addressed by position, so the list is scanned downward in its y
    // values in steps of 2 until its end. Each hit on row 2 overwrites the last, leaving the final
    // matching y. With no hit y would stay 0 and the press would miss the row.
    Vec2 at{list.center().x, 0};
    for (float y = list.min.y; y < list.max.y; y += 2)
        if (d.rowAt(*view, {at.x, y}) == 2) at.y = y;
    const double t = engine_->time().realTimeAsDouble() + 0.05;
    // Press and release at the same point, 0.05 s apart, make up one click on the row.
    script((R"([{"t": )" + toText(t) + R"(, "pointer": "down", "x": )" + toText(at.x) + R"(, "y": )" +
            toText(at.y) + R"(}, {"t": )" + toText(t + 0.05) + R"(, "pointer": "up", "x": )" + toText(at.x) +
            R"(, "y": )" + toText(at.y) + "}]")
               .c_str());
    until(t + 0.1);
    EXPECT_EQ(get(keys::kQuality), 2);
    EXPECT_EQ(engine_->screen().qualityLevel(), 2);
    again();
    EXPECT_EQ(engine_->screen().qualityLevel(), 2);
    // The dropdown is fetched again because the reload replaced the scene; the reference d must
    // not be used after again().
    EXPECT_EQ(engine_->find("Menu/Settings/Content/Graphics")->getComponent<Dropdown>()->value(), 2);
}

// ---- the back key and the other buttons ----

struct BackCase {
    const char* name;
    std::vector<std::string> clicks;
    std::vector<std::string> pages; ///< after Esc
};

// Esc goes back a single step from the page in front, so the levels lead to the modes and not to
// the main panel. On the main panel, where there is nothing to go back to, it opens the quit
// question over it.
TEST_F(MenuTest, EscIsTheBackKey) {
    const BackCase cases[] = {
        {"on the main panel it asks to quit", {}, {"Main", "BottomBar", "Quit"}},
        {"settings go back to the main panel", {"Menu/BottomBar/Settings"}, {"Main", "BottomBar"}},
        {"the shop goes back to the main panel", {"Menu/BottomBar/Shop"}, {"Main", "BottomBar"}},
        {"the modes go back to the shop", {"Menu/Main/Play"}, {"Shop"}},
        {"the levels go back to the modes", {"Menu/Main/Play", "Menu/Modes/Grid/Kickoff"}, {"Modes"}},
    };
    for (const BackCase& c : cases) {
        SCOPED_TRACE(c.name);
        enter();
        clicks(c.clicks);
        key("Escape");
        EXPECT_EQ(pages(), c.pages);
    }
}

TEST_F(MenuTest, TheModesBackButtonLandsOnTheShopsFirstSection) {
    enter();
    clicks({"Menu/Main/Play", "Menu/Modes/Back"});
    EXPECT_EQ(pages(), (std::vector<std::string>{"Shop"}));
    // Half a second for the camera to arrive before its position is compared.
    frames(30);
    const menumanager& m = *menumanager::instance;
    EXPECT_LT(glm::length(m.mainCam->transform().position() - m.PlayersPos[0]->transform().position()), 1e-4f)
        << "the camera looks at the kicker from his viewpoint";
    EXPECT_TRUE(shown("Menu/Shop/Sections/Section0"));
    EXPECT_FALSE(shown("Menu/Shop/Sections/Section1"));
    clicks({"Menu/Shop/Back"});
    EXPECT_EQ(pages(), (std::vector<std::string>{"Main", "BottomBar"}));
    // Play has hidden the bottom bar. The shop's Back button brings it up again, whereas Home does
    // not, which is why the two expected lists differ.
    clicks({"Menu/Main/Play", "Menu/Modes/Home"});
    EXPECT_EQ(pages(), (std::vector<std::string>{"Main"})) << "home leaves the bottom bar as it is";
}

TEST_F(MenuTest, TheWheelOpensAndClosesAndQuitQuits) {
    enter();
    clicks({"Menu/BottomBar/Wheel"});
    EXPECT_TRUE(shown("Menu/FortuneWheel"));
    clicks({"Menu/FortuneWheel/Card/Cross"});
    EXPECT_FALSE(shown("Menu/FortuneWheel"));
    clicks({"Menu/BottomBar/Quit"});
    EXPECT_TRUE(shown("Menu/Quit"));
    clicks({"Menu/Quit/Card/No"});
    EXPECT_FALSE(shown("Menu/Quit"));
    // Checked before Yes is pressed, so the request seen at the end can come from that button
    // alone.
    EXPECT_FALSE(engine_->quitRequested());
    clicks({"Menu/BottomBar/Quit", "Menu/Quit/Card/Yes"});
    EXPECT_TRUE(engine_->quitRequested());
}

TEST_F(MenuTest, TheFreeSpinInvitationLeadsToTheWheel) {
    enter({{"startgame", 0}});
    // A refused click does not stop the script; it leaves a line in the log, which is what the
    // next check reads.
    clicks({"Menu/Main/Play"});
    EXPECT_TRUE(loggedPart("cannot click \"Menu/Main/Play\"")) << "the invitation covers the menu";
    clicks({"Menu/TryYourLuck/Card/Spin"});
    EXPECT_FALSE(shown("Menu/TryYourLuck"));
    EXPECT_TRUE(shown("Menu/FortuneWheel"));
}

TEST_F(MenuTest, OfflineTheConnectionPanelWaitsAndTimeStandsStill) {
    enter();
    // Replaces the connection check with a fixed answer, so the test does not depend on the
    // machine's network.
    engine_->connectivity().setProbe([] { return false; });
    frames(2);
    EXPECT_TRUE(shown("ConnectionPanel"));
    EXPECT_EQ(engine_->time().timeScale(), 0.0f);
    engine_->connectivity().setProbe([] { return true; });
    // Frames go on running at a time scale of 0, which lets the menu notice the connection and set
    // the scale back to 1.
    frames(2);
    EXPECT_FALSE(shown("ConnectionPanel"));
    EXPECT_EQ(engine_->time().timeScale(), 1.0f);
}

TEST_F(MenuTest, TheBackdropFollowsTheShop) {
    enter();
    Animator& a = *engine_->find("Backdrop")->getComponent<Animator>();
    EXPECT_FALSE(a.getBool("shop"));
    clicks({"Menu/BottomBar/Shop"});
    // A second and a half lets the animator finish its change of state; the flag alone would not
    // show that the shop state was reached.
    frames(90);
    EXPECT_TRUE(a.getBool("shop"));
    EXPECT_FALSE(a.getBool("mode"));
    EXPECT_EQ(a.currentStateName(0), "shop");
    clicks({"Menu/Shop/Back"});
    frames(90);
    EXPECT_EQ(a.currentStateName(0), "orbit");
}

TEST_F(MenuTest, EachLinkButtonHandsItsConfiguredAddressToTheOpener) {
    // Expected addresses come from the same configuration the menu uses, so editing a link there
    // does not break the test.
    const GameConfig::Links& links = GameConfig::get().links;
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"Menu/BottomBar/RateUs"}, links.rateus},
        {{"Menu/BottomBar/Settings", "Menu/Settings/Content/Privacy"}, links.privacy},
        {{"Menu/BottomBar/Settings", "Menu/Settings/Content/MoreGames"}, links.moregames},
        {{"Menu/BottomBar/Settings", "Menu/Settings/Soccer"}, links.soccer},
    };
    for (const auto& [path, address] : cases) {
        SCOPED_TRACE(path.back());
        ASSERT_FALSE(address.empty());
        enter();
        clicks(path);
        // Headless there is no desktop: the opener says which address it was given.
        EXPECT_EQ(loggedCount("not opening the link " + address + ": there is no desktop to open it on"), 1);
        // Capture starts afresh so that the count of 1 refers to this row; otherwise two buttons
        // sharing an address would add up.
        Log::endCapture();
        Log::beginCapture();
    }
}

// ---- menu, match and back ----

TEST_F(MenuTest, FromTheMenuToLevelZeroAndBackTheMenuSkipsItsBottomBar) {
    enter();
    clicks({"Menu/Main/Play", "Menu/Modes/Grid/Kickoff", "Menu/Levels/Scroll/Content/Level0"});
    frames(7 * 60 + 10);
    ASSERT_EQ(scene(), "GamePlay");
    // The flag set on the way into the match is what keeps the bottom bar hidden on the return
    // below.
    EXPECT_TRUE(menumanager::GameStarted);
    clicks({"MatchPanels/Hud/Start/Play", "Scoreboard/TopBar/Pause", "MatchPanels/Modals/Pause/Card/Menu"});
    frames(2);
    ASSERT_EQ(scene(), "MainMenu");
    EXPECT_EQ(pages(), (std::vector<std::string>{"Main"}))
        << "back from a match: no bottom bar, no invitation";
    EXPECT_EQ(engine_->time().timeScale(), 1.0f) << "the pause does not follow the player into the menu";
    // enter() seeded a returning player without spins, and coming back from a match must not hand
    // one out.
    EXPECT_EQ(get(keys::kChance), 0);
    // A last click proves that the menu still reacts after the paused match was left.
    clicks({"Menu/Main/Play"});
    EXPECT_TRUE(shown("Menu/Modes"));
}

} // namespace
} // namespace topbin::test
