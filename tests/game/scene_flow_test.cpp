// The loading screen's connection gate, the advertising controller that outlives scene loads,
// the first-run guide's pointers and the career stars.

#include "engine/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/TextLabel.h"
#include "game/GameComponents.h"
#include "game/ads/AdsController.h"
#include "game/ads/ConnectionPanel.h"
#include "game/common/PrefKeys.h"
#include "game/flow/LoadingBar.h"
#include "game/flow/Tutorial.h"

#include "../support/Take.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace topbin::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Runs whole scenes without a window, network or stored settings: preferences live in memory, the
// connection is the flag online_, and the log is captured so that a test can count messages. The
// random seed is fixed so that each test starts from the same state.
class SceneFlow : public ::testing::Test {
protected:
    void SetUp() override {
        registerGameComponents();
        Random::seed(1);
        Log::setEcho(false);
        Log::beginCapture();
        engine_ = std::make_unique<Engine>();
        engine_->prefs().install(store_.get());
        // The switch a test flips stands where the machine's interfaces would.
        engine_->connectivity().setProbe([this] { return online_; });
        // The match scene stands in as the scene after the loading screen.
        engine_->scenes().setBuildList({"Loading", "GamePlay"});
    }
    // The engine goes first, while the capture is still on and the store and the flag it was given
    // still exist.
    void TearDown() override {
        engine_.reset();
        Log::endCapture();
        Log::setEcho(true);
    }
    void load(const std::string& scene) {
        std::string error;
        ASSERT_TRUE(take(engine_->scenes().loadNow(scene), error)) << error;
    }
    /// Adds the objects of a scene file's text to the running scene.
    void add(const std::string& objects) {
        // Wraps the given array as the "objects" of a scene document, so a test writes only the
        // objects themselves. The running scene is kept and the new roots join it.
        LoadResult r = loadSceneText(engine_->assets(), R"({"objects": )" + objects + "}", "fixture.json");
        ASSERT_TRUE(r.ok()) << r.error();
        engine_->adopt(r->roots);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine_->frame(kFrame);
    }
    // Counts lines equal to the whole text; a line that merely contains it does not count.
    int loggedCount(const std::string& text) const {
        const auto& lines = Log::captured();
        return int(std::count(lines.begin(), lines.end(), text));
    }
    SceneObject& object(const char* path) {
        SceneObject* o = engine_->find(path);
        EXPECT_TRUE(o) << path;
        return *o;
    }

    // Read through the probe set in SetUp, so changing it in the middle of a test acts as losing
    // or regaining the connection.
    bool online_ = true;
    // The engine is given a plain pointer to this store, so the store has to outlive it; it is
    // declared before engine_ for that reason too.
    std::unique_ptr<PrefsStore> store_ = PrefsStore::inMemory();
    std::unique_ptr<Engine> engine_;
};

TEST_F(SceneFlow, OnlineTheLoadingScreenHandsOverAfterThreeSecondsOfGameTime) {
    std::vector<std::string> trace;
    // Keeps only the scene lines of the trace, so that other events cannot upset the exact
    // comparison at the end.
    EventTrace::setSink([&](const std::string& line) {
        if (line.find(" scene ") != std::string::npos) trace.push_back(line);
    });
    EventTrace::setEnabled(true);
    load("Loading");
    // The scene starts in its first frame; 3 s later is the end of frame 181.
    frames(180);
    EXPECT_EQ(engine_->scenes().activeSceneName(), "Loading");
    EXPECT_FALSE(object("ConnectionPanel").activeSelf());
    EXPECT_NEAR(engine_->findComponent<LoadingBar>()->progress(), 1.0, 1e-3);
    frames(1);
    EXPECT_EQ(engine_->scenes().activeSceneName(), "GamePlay");
    EXPECT_EQ(loggedCount("Error. Check internet connection!"), 0);
    EventTrace::setEnabled(false);
    // The sink refers to the local trace, so it has to be taken off before the test returns.
    EventTrace::setSink(nullptr);
    // The second time is 181 frames of 1/60 s, which is 3.017 s: one frame to start the scene and
    // 180 for the wait.
    EXPECT_EQ(trace, (std::vector<std::string>{"t=0.000 scene 0 Loading", "t=3.017 scene 1 GamePlay"}));
}

TEST_F(SceneFlow, OfflineTheLoadingScreenWaitsBehindThePanelAndMovesOnThreeSecondsAfterTheConnectionReturns) {
    online_ = false;
    load("Loading");
    // Twenty seconds of real time, far more than the 3 s wait, so only the closed gate can be
    // holding the scene back.
    frames(60 * 20);
    EXPECT_EQ(engine_->scenes().activeSceneName(), "Loading");
    EXPECT_TRUE(object("ConnectionPanel").activeInHierarchy());
    EXPECT_FALSE(AdsController::_instance->ConnectionAvailable);
    EXPECT_EQ(engine_->time().timeScale(), 0.0f);
    // Only the first frame, before the gate closed, counted.
    EXPECT_NEAR(engine_->findComponent<LoadingBar>()->progress(), 1 / 180.0, 1e-4);
    EXPECT_GE(loggedCount("Error. Check internet connection!"), 1);
    auto* message = object("ConnectionPanel/Card/Message").getComponent<TextLabel>();
    EXPECT_EQ(message->text, ConnectionPanel::explanation(false));

    online_ = true;
    int waited = 0;
    // The limit of 600 frames ends the loop if the scene never changes, so that the test fails
    // instead of hanging.
    while (engine_->scenes().activeSceneName() == "Loading" && waited < 600) {
        frames(1);
        ++waited;
        if (waited == 2) {
            EXPECT_FALSE(object("ConnectionPanel").activeSelf());
            EXPECT_EQ(engine_->time().timeScale(), 1.0f);
        }
    }
    // The frame that finds the connection still runs at the time scale of 0 it starts with.
    EXPECT_EQ(waited, 181);
    EXPECT_GE(loggedCount("Internet Connection is enabled"), 1);
}

TEST_F(SceneFlow, ForcedOfflineThePanelSaysHowToGoOn) {
    // The forced value overrides the probe, which still says online here. The panel then has to
    // show its other text, the one that names the option to get back online.
    engine_->connectivity().force(false);
    load("Loading");
    frames(2);
    auto* message = object("ConnectionPanel/Card/Message").getComponent<TextLabel>();
    EXPECT_EQ(message->text, ConnectionPanel::explanation(true));
    EXPECT_NE(message->text.find("--online"), std::string::npos);
    engine_->connectivity().force(std::nullopt); // back to the probe, which says online
    frames(2);
    EXPECT_FALSE(object("ConnectionPanel").activeSelf());
}

TEST_F(SceneFlow, TheFirstAdsControllerSurvivesLoadsAndALaterCopyDestroysItself) {
    load("Loading");
    frames(1);
    // Holding a shared pointer keeps the first controller alive for the comparisons below, even if
    // a load were to replace the instance.
    std::shared_ptr<AdsController> first = AdsController::_instance;
    ASSERT_TRUE(first);
    add(R"([{"name": "SecondAds", "components": [{"type": "AdsController"}]}])");
    frames(1);
    EXPECT_EQ(AdsController::_instance, first);
    // The later copy has removed its whole object, not just its component.
    EXPECT_EQ(engine_->find("SecondAds"), nullptr);
    // Only the survivor asked for adverts.
    EXPECT_EQ(loggedCount("Requesting Interstitial ad."), 1);

    load("GamePlay");
    frames(1);
    EXPECT_EQ(AdsController::_instance, first);
    EXPECT_FALSE(first->destroyed());
    // Finding it by name in the new scene must give the very same object, which rules out a fresh
    // one of that name made by the load.
    EXPECT_EQ(engine_->find("AdsController"), &first->gameObject());
    // The survivor must still be reading the connection after the load, not merely exist.
    online_ = false;
    frames(1);
    EXPECT_FALSE(first->ConnectionAvailable);
}

TEST_F(SceneFlow, AdvertsNotLoadedYetSayTheyAreNotReady) {
    load("Loading");
    frames(1);
    AdsController& ads = *AdsController::_instance;
    // Loads take their time: in the first frames nothing has loaded.
    ads.ShowInterstitialAd();
    ads.ShowRewardedAd();
    ads.ShowRewardedInterstitialAd();
    frames(1);
    EXPECT_EQ(loggedCount("Interstitial ad is not ready yet."), 1);
    EXPECT_EQ(loggedCount("Reward ad failed to show with error: The advert has not loaded yet."), 1);
    EXPECT_EQ(loggedCount("Rewarded Interstitial ad is not ready yet."), 1);
    // The fallback goes to the secondary service, which is still starting and says so.
    add(R"([{"name": "Video", "components": [{"type": "VideoAdsController"}]}])");
    ads.ShowRewardedWithFallback();
    ads.Complete_Ad();
    frames(1);
    // Each request logs that it loads and then that it shows, even though the service cannot serve
    // it yet; the refusal comes as a separate error line.
    EXPECT_EQ(loggedCount("Loading Ad: Rewarded_Android"), 1);
    EXPECT_EQ(loggedCount("Showing Ad: Rewarded_Android"), 1);
    EXPECT_EQ(loggedCount("Loading Ad: Interstitial_Android"), 1);
    EXPECT_EQ(loggedCount("Showing Ad: Interstitial_Android"), 1);
    EXPECT_EQ(loggedCount(
                  "Error showing Ad Unit Rewarded_Android: NOT_INITIALIZED - the service is not initialised"),
              1);
    EXPECT_FALSE(ads.IsAppOpenAdAvailable());
}

// ---- the first-run guide ----

const char* kGuide = R"([
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1080, 1920]}], "children": [
    {"name": "Start", "components": [
      {"type": "UiRect", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "size": [300, 120]},
      {"type": "Button", "interactable": false, "onClick": {"call": "Tutorial.LetsGo"}}]},
    {"name": "P0", "active": false}, {"name": "P1", "active": false}, {"name": "P2", "active": false},
    {"name": "P3", "active": false}, {"name": "P4", "active": false}]},
  {"name": "Guide", "components": [{"type": "Tutorial", "buttonsMainPanel": ["Canvas/Start"],
    "pointers": ["Canvas/P0", "Canvas/P1", "Canvas/P2", "Canvas/P3", "Canvas/P4"], "point": "Canvas/P0"}]}
])";

// Writes the five pointers as digits, P0 first: "11000" means that P0 and P1 are active and the
// rest are not.
std::string shown(Engine& e) {
    std::string s;
    for (int i = 0; i < 5; ++i)
        s += e.find("Canvas/P" + std::to_string(i))->activeSelf() ? '1' : '0';
    return s;
}

TEST_F(SceneFlow, TheGuidesPointersFollowTheMenuUntilTheFirstMatch) {
    using M = Tutorial::Moment;
    struct Case {
        const char* name;
        std::vector<M> moments;
        const char* pointers; ///< P0..P4 after the start (P0 is `point`) and the moments
    };
    // The start shows P0 and LetsGo adds P1. ShopOpened shows P2 and hides P3; KickerSelected
    // hides P2 and shows P3 and P4; ModesOpened hides P3 and shows P4. So shop, kicker, shop goes
    // 11100, 11011, 11101, with P4 staying on.
    const Case cases[] = {
        {"start only", {}, "10000"},
        {"let's go", {M::LetsGo}, "11000"},
        {"shop opened", {M::LetsGo, M::ShopOpened}, "11100"},
        {"kicker chosen", {M::LetsGo, M::ShopOpened, M::KickerSelected}, "11011"},
        {"shop again hides 3", {M::LetsGo, M::ShopOpened, M::KickerSelected, M::ShopOpened}, "11101"},
        {"modes opened", {M::LetsGo, M::ShopOpened, M::KickerSelected, M::ModesOpened}, "11001"},
        {"modes without a kicker", {M::ModesOpened}, "10001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Zero means that no match has been entered, which the guide needs in order to appear.
        // Each case also drops the last scene and builds the guide anew, so no pointer carries
        // over.
        engine_->prefs().setInt(keys::kGameplay, 0);
        engine_->destroyScene();
        add(kGuide);
        frames(1);
        for (M m : c.moments)
            Tutorial::instance->at(m);
        EXPECT_EQ(shown(*engine_), c.pointers);
    }
}

TEST_F(SceneFlow, LetsGoIsAClickAndTheGuideStaysAwayOnceAMatchWasEntered) {
    engine_->prefs().setInt(keys::kGameplay, 0);
    add(kGuide);
    frames(1);
    // The start made the main panel's buttons clickable.
    std::string error;
    // The button is not interactable in the scene text, so this click can only work if the guide's
    // start has enabled it.
    auto script = take(ScriptedInput::parseText(R"([{"t": 0, "click": "Canvas/Start"}])"), error);
    ASSERT_TRUE(script) << error;
    engine_->input().setSource(std::move(script));
    frames(2);
    EXPECT_EQ(shown(*engine_), "11000");

    // With the value at 1, neither the start nor later moments may show a pointer, even when the
    // guide is called directly.
    engine_->prefs().setInt(keys::kGameplay, 1);
    engine_->destroyScene();
    add(kGuide);
    frames(1);
    Tutorial::instance->LetsGo();
    Tutorial::instance->at(Tutorial::Moment::KickerSelected);
    EXPECT_EQ(shown(*engine_), "00000");
}

// ---- career stars ----

TEST_F(SceneFlow, EachStarHolderShowsTheChildAfterItsStoredCount) {
    // The counts 0, 2 and 1 are out of order on purpose of the check: a holder that read its
    // neighbour's key would show the wrong child.
    engine_->prefs().setInt("levelselectedstar0", 0);
    engine_->prefs().setInt("levelselectedstar1", 2);
    engine_->prefs().setInt("levelselectedstar2", 1);
    std::string holders;
    // Builds H0 to H2, each with children C0 to C3, all inactive, so any active child afterwards
    // was switched on by the component.
    for (int h = 0; h < 3; ++h) {
        holders += std::string(h ? "," : "") + R"({"name": "H)" + std::to_string(h) + R"(", "children": [)";
        for (int c = 0; c < 4; ++c)
            holders +=
                std::string(c ? "," : "") + R"({"name": "C)" + std::to_string(c) + R"(", "active": false})";
        holders += "]}";
    }
    add("[" + holders + R"(, {"name": "Stars", "components": [{"type": "LevelsStars",
        "levelsNo": ["H0", "H1", "H2"]}]}])");
    frames(1);
    // The child shown has the index count + 1: count 0 shows C1 ("0100"), count 2 shows C3
    // ("0001") and count 1 shows C2 ("0010"). C0 stays off in all three.
    const char* expected[3] = {"0100", "0001", "0010"};
    for (int h = 0; h < 3; ++h) {
        std::string s;
        for (int c = 0; c < 4; ++c)
            s +=
                object(("H" + std::to_string(h) + "/C" + std::to_string(c)).c_str()).activeSelf() ? '1' : '0';
        EXPECT_EQ(s, expected[h]) << "holder " << h;
    }
    // Only H0 has a stored count of 0, so the message comes once.
    EXPECT_EQ(loggedCount("stars are 0"), 1);
}

TEST_F(SceneFlow, TheSpinnerTurnsAboutItsOwnPositionAroundTheForwardAxis) {
    add(R"([{"name": "Spin", "position": [1, 2, 3], "components": [{"type": "rotation", "speed": 90}]}])");
    frames(61); // the first frame starts it; 60 frames of 1/60 s turn it a quarter
    SceneObject& spin = object("Spin");
    EXPECT_NEAR(glm::distance(spin.transform().position(), Vec3(1, 2, 3)), 0.0f, 1e-4f);
    // A quarter turn about the forward axis carries the local x axis onto y, so y near 1 checks
    // the axis, the direction and the angle at once.
    Vec3 right = spin.transform().rotation() * Vec3(1, 0, 0);
    EXPECT_NEAR(right.y, 1.0f, 1e-3f) << right.x << " " << right.y;
}

} // namespace
} // namespace topbin::test
