// The rewarded flows of the real scenes, from the player's click on the reward button through the
// house advert on screen (watched to the end and collected, closed early, or failing to show) to
// what is granted: each set flag of the active scene once, nothing for an advert not watched.

#include "GameSceneFixture.h"

#include "engine/audio/AudioSystem.h"
#include "engine/services/AdServices.h"
#include "game/ads/AdsController.h"
#include "game/ads/HouseAdvert.h"
#include "game/ads/VideoAdsController.h"
#include "game/flow/FortuneWheelManager.h"
#include "game/flow/GamePlay.h"
#include "game/flow/menumanager.h"

#include <functional>
#include <thread>

namespace topbin::test {
namespace {

// Runs the menu and match scenes with scripted clicks, and reads the outcome from the stored
// values, the scene's objects and the captured log. The fixture sets the advert service up before
// a scene loads; a button then raises a flag on its scene's manager and shows an advert, and the
// way the advert ends decides whether that flag is paid and cleared. Controllers, managers and the
// controller's clock are static, so they outlive a scene and have to be reset between tests.
// Nearly every step is followed by a few frames, because loads and callbacks arrive later than the
// call that caused them. The last tests put a scripted secondary service in place of the real one.
enum class Watch { Completed, Skipped, Failed };
const char* watchName(Watch w) {
    return w == Watch::Completed ? "completed" : w == Watch::Skipped ? "skipped" : "failed";
}

// Used both as the service's setting and as the limit watch() waits for, so a completed advert
// stays in step with the configured length.
constexpr float kRewardedSeconds = 3;
const std::string kClose = "HouseAdvert/Screen/Close";

class AdsFlow : public GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        adverts = AdServiceSettings{};
        // With every request filled, no errors and one fixed latency, an advert is ready after a
        // known 0.1 s, so the tests can wait a fixed number of frames.
        adverts.fillRate = 1;
        adverts.errorRate = 0;
        adverts.latencyMin = adverts.latencyMax = 0.1;
        adverts.rewardedSeconds = kRewardedSeconds;
        menumanager::GameStarted = false;
        menumanager::characterSelectedOnceGP = false;
        menumanager::playerSelectedOnceGP = false;
        // A controller left from an earlier test would make the new scene's controller destroy
        // itself, and the test would run on old adverts.
        AdsController::_instance.reset();
    }
    void TearDown() override {
        GameScene::TearDown();
        AdsController::_instance.reset();
        // The app-open test stores a lambda that refers to one of its local variables, so it must
        // not outlive that test.
        AdsController::clock = nullptr;
        menumanager::characterSelectedOnceGP = false;
        menumanager::playerSelectedOnceGP = false;
    }

public:
    // The flows' checks read the scene from outside the fixture.
    using GameScene::get;
    using GameScene::now;
    using GameScene::shown;
    // Schedules the click 0.02 s ahead, so that it is not already past when the script is read,
    // then runs three frames so that its effects are there on return. The path goes into the JSON
    // as it is and must hold no quotes or backslashes.
    void click(const std::string& path) {
        script((R"([{"t":)" + std::to_string(now() + 0.02) + R"(,"click":")" + path + "\"}]").c_str());
        frames(3);
    }
    // One at a time, since a later path may lie on a panel that an earlier click opens.
    void clicks(std::initializer_list<std::string> paths) {
        for (const std::string& p : paths)
            click(p);
    }
    // Needs a presenter that is a HouseAdvert: the cast's result is dereferenced directly.
    HouseAdvert& screen() { return *dynamic_cast<HouseAdvert*>(engine_->ads().presenter()); }
    /// The menu, entered by a returning player with these coins and wheel chances.
    void menu(int coins, int chance = 0) {
        menumanager::GameStarted = false; // entered afresh, not back from a match
        // The values are stored before the load, so the menu starts from them.
        store_->setInt(keys::kStartGame, 1);
        store_->setInt(keys::kScore, coins);
        store_->setInt(keys::kChance, chance);
        load("", "MainMenu");
        frames(12); // the adverts load
    }
    /// A match of a mode, started and played on to the panel that offers the reward.
    void match(const std::string& mode, int goals, int shotsLeft) {
        store_->setInt(keys::kLevelSelected, 0);
        store_->setInt(keys::kTarget, 3);
        store_->setInt(keys::kShots, 6);
        load(mode);
        frames(12);
        click("MatchPanels/Hud/Start/Play");
        GoalKeeper::share->gameObject().setActive(false);
        // The result is written into the running match instead of being played: 3 goals give a
        // score of 60. Goals against the target of 3 and the shots left decide which panel opens,
        // and with shots left and no goals the match simply goes on.
        GamePlay::instance->goals = goals;
        GamePlay::instance->score = 20 * goals;
        GamePlay::instance->totalShots = shotsLeft;
        // Time for the match to notice its new state and open the panel.
        frames(70);
    }
    /// Presses the reward button and lets the advert end the player's way.
    void watch(const std::string& button, Watch how) {
        // Set before the click, because the click itself starts the show. The single entry fails
        // one show; the next advert plays normally.
        if (how == Watch::Failed) engine_->ads().settings().scriptedShowFailures = {true};
        click(button);
        if (how == Watch::Failed) {
            EXPECT_FALSE(screen().presenting());
            frames(2);
            return;
        }
        // A failed assertion leaves only this helper; the calling test carries on.
        ASSERT_TRUE(screen().presenting()) << button;
        // Both endings press the same close button. Only the time elapsed tells them apart: a
        // skipped advert is closed after the few frames its opening click took.
        if (how == Watch::Completed)
            while (screen().elapsed() < kRewardedSeconds)
                frames(1);
        click(kClose);
        EXPECT_FALSE(screen().presenting());
        frames(2); // the service's callbacks
    }
};

// One row of the table, used in field order: enter the screen, press the button, read the flag
// once the advert is over, then check the holdings.
struct Flow {
    const char* name;
    std::function<void(AdsFlow&)> enter; ///< to the screen with the reward button
    std::string button;
    std::function<bool()> asked;                       ///< the caller's flag is set
    std::function<void(AdsFlow&, bool granted)> check; ///< what the player holds afterwards
};

// Six flows with three endings each make eighteen runs inside one test, so each run has to clear
// what the one before it left.
TEST_F(AdsFlow, EachRewardedFlowGrantsForACompletedAdvertOnlyAndOnce) {
    // The flows append the section's number: 1 under the keepers' tab, 0 under the kickers'.
    const std::string shop = "Menu/Shop/Sections/Section";
    const Flow flows[] = {
        {"500 coins",
         [&](AdsFlow& t) {
             // 120 coins do not cover the keeper, so Buy opens the panel that offers the advert;
             // 120 + 500 gives the 620 checked below.
             t.menu(120);
             t.clicks({"Menu/BottomBar/Shop", "Menu/Shop/Tabs/Keepers", shop + "1/Right", shop + "1/Buy"});
             ASSERT_TRUE(t.shown("Menu/NotEnoughCash"));
         },
         "Menu/NotEnoughCash/Card/Ad", [] { return menumanager::instance->isMainReward; },
         [](AdsFlow& t, bool granted) {
             EXPECT_EQ(t.get(keys::kScore), granted ? 620 : 120);
             EXPECT_EQ(t.shown("Menu/NotEnoughCash"), !granted);
         }},
        {"a keeper for the run",
         [&](AdsFlow& t) {
             t.menu(0);
             t.clicks({"Menu/BottomBar/Shop", "Menu/Shop/Tabs/Keepers", shop + "1/Right"});
         },
         shop + "1/Ad", [] { return menumanager::instance->characterUnlockOnce; },
         [&](AdsFlow& t, bool granted) {
             EXPECT_EQ(menumanager::instance->characterSelectedOnce, granted);
             EXPECT_EQ(t.shown(shop + "1/Select"), granted);
             // Still no coins either way: the advert unlocks the keeper without touching the
             // score.
             EXPECT_EQ(t.get(keys::kScore), 0);
         }},
        {"a kicker for the run",
         [&](AdsFlow& t) {
             t.menu(0);
             t.clicks({"Menu/BottomBar/Shop", "Menu/Shop/Tabs/Kickers", shop + "0/Right"});
         },
         shop + "0/Ad", [] { return menumanager::instance->playerUnlockOnce; },
         [&](AdsFlow& t, bool granted) {
             EXPECT_EQ(menumanager::instance->playerSelectedOnce, granted);
             EXPECT_EQ(t.shown(shop + "0/Select"), granted);
         }},
        {"a wheel chance", [](AdsFlow& t) { t.menu(0, 0), t.click("Menu/BottomBar/Wheel"); },
         "Menu/FortuneWheel/Card/Chance", [] { return FortuneWheelManager::instance->chanceFortune; },
         [](AdsFlow& t, bool granted) { EXPECT_EQ(t.get(keys::kChance), granted ? 1 : 0); }},
        {"a doubled match reward", [](AdsFlow& t) { t.match("kickoff", 3, 2); },
         "MatchPanels/Modals/Complete/Card/Double", [] { return GamePlay::instance->isDouble; },
         [](AdsFlow& t, bool granted) {
             // The match paid its 60 when it ended; the advert pays it once more.
             EXPECT_EQ(GamePlay::instance->score, granted ? 120 : 60);
             EXPECT_EQ(t.get(keys::kScore), granted ? 120 : 60);
             EXPECT_EQ(t.shown("MatchPanels/Modals/Complete/Card/Double"), !granted)
                 << "a doubled reward is not doubled again";
         }},
        {"three more shots", [](AdsFlow& t) { t.match("kickoff", 1, 0); },
         "MatchPanels/Modals/Reward/Card/Watch", [] { return GamePlay::instance->shots3; },
         [](AdsFlow& t, bool granted) {
             EXPECT_EQ(GamePlay::instance->totalShots, granted ? 3 : 0);
             // Go by the value and not the name: isFail is expected to be true when the shots were
             // granted and false when they were not.
             EXPECT_EQ(GamePlay::instance->isFail, granted);
             if (granted) {
                 EXPECT_FALSE(t.shown("MatchPanels/Modals/Reward"));
                 EXPECT_FALSE(AdsController::_instance->showAdOnFail);
             }
         }},
    };
    for (const Flow& f : flows)
        for (Watch how : {Watch::Completed, Watch::Skipped, Watch::Failed}) {
            SCOPED_TRACE(std::string(f.name) + ", " + watchName(how));
            // A new store for each run, so coins or chances granted in one do not add to the next.
            store_ = PrefsStore::inMemory();
            // Restarting the capture sets the log counts back to zero; the exact counts below
            // depend on it.
            Log::endCapture();
            Log::beginCapture();
            f.enter(*this);
            // An ASSERT inside a flow's lambda leaves only the lambda, so the test itself has to
            // stop here.
            if (HasFatalFailure()) return;
            watch(f.button, how);
            EXPECT_EQ(f.asked(), how != Watch::Completed) << "the flag stays for an advert not watched";
            f.check(*this, how == Watch::Completed);
            EXPECT_EQ(loggedCount("User earned Reward ad reward: 1"), how == Watch::Completed ? 1 : 0);
            const bool early =
                logged("notice: Advert closed before the end: no reward.: Watch one to the end to earn it.");
            EXPECT_EQ(early, how == Watch::Skipped) << "the player hears why nothing came";
            EXPECT_EQ(loggedCount("Reward ad failed to show with error: The advert could not be played."),
                      how == Watch::Failed ? 1 : 0);
            // A new rewarded advert is asked for after every close, and after a failed show.
            EXPECT_EQ(loggedCount("Requesting Rewarded ad."), 2);
        }
}

// Requests live as flags on the manager of their scene and survive an advert that pays nothing.
// The test leaves some pending, changes scene twice, and checks that a completed advert pays the
// active scene's flags and no others.
TEST_F(AdsFlow, OneAdvertGrantsEveryFlagOfItsSceneAndLeavesTheOtherScenesAlone) {
    // The wheel's advert fails; its request stays, and the coins' advert grants both.
    menu(120);
    click("Menu/BottomBar/Wheel");
    watch("Menu/FortuneWheel/Card/Chance", Watch::Failed);
    ASSERT_TRUE(FortuneWheelManager::instance->chanceFortune);
    click("Menu/FortuneWheel/Card/Cross");
    clicks({"Menu/BottomBar/Shop", "Menu/Shop/Tabs/Keepers", "Menu/Shop/Sections/Section1/Right",
            "Menu/Shop/Sections/Section1/Buy"});
    watch("Menu/NotEnoughCash/Card/Ad", Watch::Skipped); // the coins' request stays too
    ASSERT_TRUE(menumanager::instance->isMainReward);
    // Keeps hold of this menu's manager, so its flag can still be read when the match has taken
    // over.
    const auto menuLeft = menumanager::instance;

    // In the match, a completed advert grants the match's request only.
    store_->setInt(keys::kScore, 120);
    match("kickoff", 3, 2);
    watch("MatchPanels/Modals/Complete/Card/Double", Watch::Completed);
    // The 120 stored above, 60 when the match ended and 60 more for the advert.
    EXPECT_EQ(get(keys::kScore), 120 + 60 + 60);
    EXPECT_EQ(get(keys::kChance), 0);
    EXPECT_TRUE(menuLeft->isMainReward) << "the menu's request is the menu's";
    GamePlay::instance->isDouble = true; // a match request left pending
    const auto matchLeft = GamePlay::instance;

    menu(200, 0);
    // Raised by hand, so that two requests are pending when the one advert ends: 200 + 500 makes
    // 700, and the wheel gets its chance as well.
    menumanager::instance->isMainReward = true;
    click("Menu/BottomBar/Wheel");
    FortuneWheelManager::instance->chanceFortune = true;
    watch("Menu/FortuneWheel/Card/Chance", Watch::Completed);
    EXPECT_EQ(get(keys::kScore), 700) << "coins once";
    EXPECT_EQ(get(keys::kChance), 1) << "a chance once";
    EXPECT_FALSE(menumanager::instance->isMainReward);
    EXPECT_FALSE(FortuneWheelManager::instance->chanceFortune);
    EXPECT_TRUE(matchLeft->isDouble) << "the match's request is the match's";
    // 60 doubled once by its own advert; the menu's advert did not double it again.
    EXPECT_EQ(matchLeft->score, 120);
}

TEST_F(AdsFlow, DoublingAScoreOfNothingAddsNothingAndStillDoublesTheStoredScore) {
    match("challenge", 0, 0);
    ASSERT_TRUE(shown("MatchPanels/Modals/Finish"));
    // Stored after the match has ended, so only the advert could still change it. The grant adds
    // the match's own score, here 0, and 50 + 0 stays 50.
    store_->setInt(keys::kScore, 50);
    watch("MatchPanels/Modals/Finish/Card/Double", Watch::Completed);
    EXPECT_FALSE(GamePlay::instance->isDouble);
    EXPECT_EQ(GamePlay::instance->score, 0);
    EXPECT_EQ(get(keys::kScore), 50);
    EXPECT_EQ(get(keys::kCurrentScore), 0);
}

TEST_F(AdsFlow, InterstitialsShowOnPauseOnPracticeAndOnTheQuitPanelAndCloseAfterFiveSeconds) {
    // No goals but six shots left: the match keeps running and can be paused.
    match("kickoff", 0, 6);
    click("Scoreboard/TopBar/Pause");
    ASSERT_TRUE(screen().presenting());
    EXPECT_TRUE(AudioSystem::paused()) << "sound holds";
    // Unlike a rewarded advert, which closes at once and merely pays nothing, an interstitial
    // ignores the button at first.
    click(kClose);
    EXPECT_TRUE(screen().presenting()) << "not in the first five seconds";
    while (screen().elapsed() < 5)
        frames(1);
    click(kClose);
    EXPECT_FALSE(screen().presenting());
    EXPECT_FALSE(AudioSystem::paused());
    frames(12);
    EXPECT_EQ(loggedCount("Interstitial ad closed."), 1);
    EXPECT_EQ(loggedCount("Requesting Interstitial ad."), 2) << "reloaded after the close";

    // The menu's two go to the secondary service, which shows the one it has loaded.
    menu(0);
    click("Menu/BottomBar/Quit");
    EXPECT_FALSE(screen().presenting()) << "asked to show at once, before the load";
    frames(12);
    // Closes the quit panel so that its button can be pressed again; by now the advert asked for
    // the first time has loaded.
    click("Menu/Quit/Card/No");
    click("Menu/BottomBar/Quit");
    ASSERT_TRUE(screen().presenting());
    EXPECT_TRUE(logged("Ad Loaded: Interstitial_Android"));
}

// ---- the controllers themselves ----

TEST_F(AdsFlow, ALaterAdsControllerDestroysItselfAndTheFirstKeepsItsAdverts) {
    match("kickoff", 0, 6);
    AdsController* first = AdsController::_instance.get();
    ASSERT_TRUE(first->interstitialAd && first->interstitialAd->isLoaded());
    const auto interstitial = first->interstitialAd;
    // Changes scene inside the same engine, so the first controller is still alive when the menu
    // brings its own.
    engine_->scenes().loadScene("MainMenu"); // a scene with its own controller
    frames(12);
    EXPECT_EQ(AdsController::_instance.get(), first);
    EXPECT_EQ(first->interstitialAd, interstitial);
    EXPECT_TRUE(interstitial->isLoaded());
    std::vector<AdsController*> all;
    engine_->findComponents(all);
    EXPECT_EQ(all.size(), 1u);
    // Still one: the later controller asked for no advert before it went.
    EXPECT_EQ(loggedCount("Requesting Interstitial ad."), 1);
}

TEST_F(AdsFlow, AnAppOpenAdvertShowsOnReturnWithinFourHoursAndOnlyOnce) {
    using namespace std::chrono;
    system_clock::time_point wall{hours(1000)};
    // Refers to the local time, so moving `wall` on moves the controller's clock too.
    AdsController::clock = [&] { return wall; };
    struct Case {
        minutes away;
        bool shows;
    } cases[] = {{minutes(239), true}, {minutes(240), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.away.count());
        // Without this the second case would keep the first case's controller, as a later one
        // destroys itself.
        AdsController::_instance.reset();
        menu(0);
        AdsController& ads = *AdsController::_instance;
        ads.RequestAndLoadAppOpenAd();
        frames(12);
        ASSERT_TRUE(ads.appOpenAd);
        engine_->applicationPause(true);
        wall += c.away;
        engine_->frame(1);
        engine_->applicationPause(false);
        frames(3);
        EXPECT_EQ(screen().presenting(), c.shows);
        EXPECT_TRUE(logged("App State is Foreground"));
        if (!c.shows) continue;
        // Away and back while it shows: still the one.
        engine_->applicationPause(true);
        engine_->applicationPause(false);
        frames(3);
        EXPECT_EQ(loggedCount("App Open ad opened."), 1);
        click(kClose);
        frames(2);
        EXPECT_TRUE(logged("App Open ad dismissed."));
        // The advert is dropped once dismissed, so the next return finds nothing to show.
        EXPECT_FALSE(ads.appOpenAd) << "shown once";
        engine_->applicationPause(true);
        engine_->applicationPause(false);
        frames(3);
        EXPECT_FALSE(screen().presenting());
    }
}

TEST_F(AdsFlow, TheInspectorListsTheServiceAndTheBannerShowsAtTheTop) {
    menu(0);
    AdsController& ads = *AdsController::_instance;
    ads.OpenAdInspector();
    frames(2);
    EXPECT_TRUE(logged("Ad Inspector opened successfully."));
    ASSERT_TRUE(shown("HouseAdvert/Inspector"));
    const std::string list = screen().inspectorList->text;
    EXPECT_NE(list.find("Service: initialised"), std::string::npos) << list;
    EXPECT_NE(list.find("Test devices: 2"), std::string::npos) << list;
    EXPECT_NE(list.find("rewarded: loaded"), std::string::npos) << list;
    EXPECT_NE(list.find("interstitial: loaded"), std::string::npos) << list;
    click("HouseAdvert/Inspector/Card/Close");
    EXPECT_FALSE(shown("HouseAdvert/Inspector"));

    ads.RequestBannerAd();
    frames(12);
    EXPECT_TRUE(logged("Banner ad loaded."));
    ASSERT_TRUE(shown("HouseAdvert/Banner"));
    EXPECT_FALSE(screen().bannerText->text.empty());
    // No frames in between: the banner has to go within the call.
    ads.DestroyBannerAd();
    EXPECT_FALSE(shown("HouseAdvert/Banner"));
}

// A secondary service that answers as the test says, from a thread of its own.
struct ScriptedVideo : SecondaryAdService {
    explicit ScriptedVideo(MainThreadQueue& q) : main(q) {}
    void initialize(const std::string& id, bool test, InitializationListener l) override {
        gameId = id, testMode = test;
        std::thread([l] { l.complete(); }).join();
    }
    bool isInitialized() const override { return true; }
    void load(const std::string& p, LoadListener l) override {
        std::thread([l, p] { l.loaded(p); }).join();
    }
    void show(const std::string& p, ShowListener l) override {
        shown.push_back(p);
        // The state is copied into the thread's lambda, so each show answers with the value set
        // when it began.
        std::thread([l, p, s = state] { l.complete(p, s); }).join();
    }
    void runOnMainLoop(std::function<void()> w) override { main.post(std::move(w)); }
    MainThreadQueue& main;
    ShowCompletionState state = ShowCompletionState::Completed;
    std::string gameId;
    bool testMode = false;
    std::vector<std::string> shown;
};

TEST_F(AdsFlow, TheSecondaryServiceGrantsOnlyARewardedPlacementWatchedToTheEnd) {
    adverts.fillRate = 0; // no primary advert: everything falls back
    struct Case {
        const char* button;
        ShowCompletionState state;
        bool grants;
    } cases[] = {{"Menu/FortuneWheel/Card/Chance", ShowCompletionState::Completed, true},
                 {"Menu/FortuneWheel/Card/Chance", ShowCompletionState::Skipped, false},
                 {"Menu/FortuneWheel/Card/Chance", ShowCompletionState::Unknown, false},
                 {"Menu/BottomBar/Quit", ShowCompletionState::Completed, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + completionName(c.state));
        Log::endCapture();
        Log::beginCapture();
        store_ = PrefsStore::inMemory();
        store_->setInt(keys::kStartGame, 1);
        // A new engine for each case, so that the scripted service is in place before the menu
        // loads and its controller first uses it.
        engine_.reset();
        engine_ = std::make_unique<Engine>();
        engine_->ads().configure(adverts);
        auto video = std::make_unique<ScriptedVideo>(engine_->mainThread());
        // Taken before the move; the engine's advert service owns the object, so `v` is good until
        // the next engine reset.
        ScriptedVideo& v = *video;
        v.state = c.state;
        engine_->ads().installSecondary(std::move(video));
        engine_->prefs().install(store_.get());
        std::string error;
        ASSERT_TRUE(take(engine_->scenes().loadNow("MainMenu"), error)) << error;
        frames(3);
        click("Menu/BottomBar/Wheel");
        // Raised in every case, also before Quit, to show that a completed interstitial leaves a
        // waiting request unpaid.
        FortuneWheelManager::instance->chanceFortune = true;
        if (std::string(c.button) == "Menu/BottomBar/Quit") click("Menu/FortuneWheel/Card/Cross");
        click(c.button);
        frames(2);
        ASSERT_EQ(v.shown.size(), 1u);
        EXPECT_EQ(get(keys::kChance), c.grants ? 1 : 0);
        EXPECT_EQ(FortuneWheelManager::instance->chanceFortune, !c.grants);
        EXPECT_EQ(logged("Rewarded Ad Working"), c.grants);
        EXPECT_EQ(logged("4000"), c.grants);
    }
}

TEST_F(AdsFlow, ThePlatformChoosesTheGameIdAndThePlacements) {
    struct Case {
        bool iPhone;
        const char *gameId, *rewarded, *interstitial;
    } cases[] = {{false, "4410321", "Rewarded_Android", "Interstitial_Android"},
                 {true, "4410320", "Rewarded_iOS", "Interstitial_iOS"}};
    // The platform flag is static and is put back at the end. The loop holds only EXPECTs, so a
    // failed check does not skip that.
    const bool was = VideoAdsController::runningOnIPhone;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iPhone);
        VideoAdsController::runningOnIPhone = c.iPhone;
        engine_.reset();
        engine_ = std::make_unique<Engine>();
        auto video = std::make_unique<ScriptedVideo>(engine_->mainThread());
        ScriptedVideo& v = *video;
        engine_->ads().installSecondary(std::move(video));
        // The component picks its ids as it is added, so the platform has to be set first; no
        // frame is run before the checks.
        auto& ctl = engine_->createObject("Video").addComponent<VideoAdsController>();
        EXPECT_EQ(v.gameId, c.gameId);
        EXPECT_TRUE(v.testMode);
        EXPECT_EQ(ctl._adUnitId, c.rewarded);
        // Mind the names: _adUnitId is the rewarded placement and _adUnitIdR the interstitial.
        EXPECT_EQ(ctl._adUnitIdR, c.interstitial);
        ctl.ShowAd();
        ctl.ShowAdInter();
        EXPECT_EQ(v.shown, (std::vector<std::string>{c.rewarded, c.interstitial}));
    }
    VideoAdsController::runningOnIPhone = was;
}

} // namespace
} // namespace topbin::test
