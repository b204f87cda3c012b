// The local advertising services: loads that land after their latency on the services' thread,
// outcomes from the script and the seed, shows on a presenter, and callbacks brought to the main
// loop before the frame's hooks. The presenter here is a stand-in screen; the game's house
// adverts are tested with the game.

#include "engine/Engine.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/services/AdServices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace topbin {
namespace {

// Turns advert callbacks into lines of text and compares the whole list, so a missing, extra or
// misplaced callback fails a test. A test scripts the outcomes first, then loads, steps the engine
// by hand past the latency, shows, and ends the show itself through the hooks this presenter kept.
// Callbacks append through the main loop, so a test must run a frame after an action before it
// reads the list. The last tests leave adverts aside and check the queue beneath: its order under
// several posting threads, and its turn within a frame.
struct Screen : AdPresenter {
    bool present(const AdScreenRequest& r, AdScreenHooks h) override {
        // Refusing while a show is up leaves the running show's request and hooks untouched.
        if (showing) return false;
        showing = true;
        last = r;
        hooks = std::move(h);
        ++presented;
        return true;
    }
    bool presenting() const override { return showing; }
    // Records the anchor as a number: 1 for the top, 2 for the bottom, and 0 once hidden or before
    // any banner.
    void showBanner(uint32_t, bool top) override { banner = top ? 1 : 2; }
    void hideBanner() override { banner = 0; }
    void showInspector(const std::vector<std::string>& l) override { inspector = l; }
    // Plays the part of the player leaving the advert. A show must have been accepted first, since
    // the hook called here is the one present() stored; showing is cleared before the call, so the
    // hook already finds the screen free.
    void end(AdScreenEnd e) {
        showing = false;
        hooks.ended(e);
    }
    bool showing = false;
    int presented = 0, banner = 0;
    AdScreenRequest last;
    AdScreenHooks hooks;
    std::vector<std::string> inspector;
};

// Records, on the main thread, what each callback said and whether it came off the main thread.
struct Calls {
    std::vector<std::string> said;
    // Atomic because it is raised on whichever thread runs the callback, while the test reads it
    // from the main one. The list above needs no lock, as it is appended to from the main loop.
    std::atomic<int> offMain{0};
    std::thread::id main = std::this_thread::get_id();
    // Builds a callback in two halves: the thread is checked at once, where the service calls it,
    // and the text is appended later on the main loop. The text is captured by value because the
    // append outlives the call; this object and the service are captured by address and must still
    // exist when it runs.
    std::function<void()> note(PrimaryAdService& s, std::string what) {
        return [this, &s, what] {
            if (std::this_thread::get_id() != main) ++offMain;
            s.runOnMainLoop([this, what] { said.push_back(what); });
        };
    }
};

class AdServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        AdServiceSettings s;
        // Equal bounds take the chance out of the latency, so each load in these tests is due
        // exactly 0.5 s after it is asked for.
        s.latencyMin = s.latencyMax = 0.5;
        engine.ads().configure(s);
        engine.ads().setPresenter(&screen);
    }
    // Thirty frames add up to the 0.5 s latency, give or take rounding. Tests therefore wait 31
    // frames, about 0.517 s, so that a load is surely due.
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.frame(1.0 / 60);
    }
    AdListener listener(PrimaryAdService& s) {
        AdListener l;
        l.loaded = calls.note(s, "loaded");
        // The message is known only when the callback comes, so the note is made and called on the
        // spot. The thread check still happens on the service's calling thread, and the message is
        // copied before the reference ends.
        l.failedToLoad = [this, &s](const std::string& m) { calls.note(s, "failedToLoad " + m)(); };
        l.opening = calls.note(s, "opening");
        l.closed = calls.note(s, "closed");
        l.failedToShow = [this, &s](const std::string& m) { calls.note(s, "failedToShow " + m)(); };
        l.impression = calls.note(s, "impression");
        l.paid = [this, &s](const AdValue& v) { calls.note(s, "paid " + v.currencyCode)(); };
        l.earnedReward = [this, &s](const AdReward& r) {
            // The amount is cut to a whole number, so a reward of 1 reads "reward 1".
            calls.note(s, "reward " + std::to_string(int(r.amount)))();
        };
        return l;
    }
    Engine engine;
    Screen screen;
    Calls calls;
};

TEST_F(AdServicesTest, ALoadLandsOnTheMainLoopInTheFirstFrameAfterItsLatencyFromAnotherThread) {
    PrimaryAdService& s = engine.ads().primary();
    engine.ads().settings().scriptedLoads = {AdLoadOutcome::Fill};
    auto ad = s.create(AdFormat::Interstitial, "unit", listener(s));
    ad->load({{"soccer"}});
    // Due 0.5 s on: it is run at the start of the first frame whose clock has reached that.
    while (calls.said.empty() && engine.time().realTimeAsDouble() < 1)
        frames(1);
    const double landed = engine.time().realTimeAsDouble();
    EXPECT_GE(landed, 0.5 - 1e-6);
    // The upper bound is one frame past the due time, which fails a load that is held back for an
    // extra frame. The lower bound gives way by a millionth for the rounding of summed frame
    // times.
    EXPECT_LT(landed, 0.5 + 1.0 / 60);
    EXPECT_EQ(calls.said, std::vector<std::string>{"loaded"});
    EXPECT_TRUE(ad->isLoaded());
    // The single callback ran off the main thread, yet its text arrived through the main loop,
    // which shows the handover between the two.
    EXPECT_EQ(calls.offMain.load(), 1);
}

TEST_F(AdServicesTest, OutcomesComeFromTheScriptThenFromTheSeed) {
    PrimaryAdService& s = engine.ads().primary();
    // One outcome serves each load in the order asked: the first advert gets no fill, the second
    // an error, the third a fill. All three share one latency, so the reports are expected in that
    // same order.
    engine.ads().settings().scriptedLoads = {AdLoadOutcome::NoFill, AdLoadOutcome::Error,
                                             AdLoadOutcome::Fill};
    std::vector<std::shared_ptr<PrimaryAd>> ads;
    for (int i = 0; i < 3; ++i) {
        ads.push_back(s.create(AdFormat::Rewarded, "unit", listener(s)));
        ads.back()->load({});
    }
    frames(31);
    EXPECT_EQ(calls.said,
              (std::vector<std::string>{"failedToLoad No fill: no advert to show for this request",
                                        "failedToLoad Network error: the request timed out", "loaded"}));
}

TEST(AdServiceDraws, TheSameSeedDrawsTheSameOutcomesAndTheSharesFollowTheSettings) {
    // Plays one seed in an engine of its own and returns a letter for each load in the order the
    // reports arrive. Since latencies vary here, two equal strings mean that the arrival order
    // agreed as well as the outcomes.
    auto run = [](uint64_t seed) {
        Engine e2;
        AdServiceSettings set;
        set.seed = seed;
        set.fillRate = 0.5;
        set.errorRate = 0.25;
        set.latencyMin = 0.1;
        set.latencyMax = 0.9;
        e2.ads().configure(set);
        std::string outcomes;
        // Holds the adverts while their loads are pending. Being declared after the engine, it is
        // destroyed before it, so the adverts go before the service that made them.
        std::vector<std::shared_ptr<PrimaryAd>> keep;
        for (int i = 0; i < 40; ++i) {
            AdListener l;
            l.loaded = [&e2, &outcomes] { e2.mainThread().post([&outcomes] { outcomes += 'F'; }); };
            l.failedToLoad = [&e2, &outcomes](const std::string& m) {
                // Both failure messages begin with N, so the second letter tells them apart: "No
                // fill" gives n and "Network error" gives e.
                e2.mainThread().post([&outcomes, m] { outcomes += m[0] == 'N' && m[1] == 'o' ? 'n' : 'e'; });
            };
            keep.push_back(e2.ads().primary().create(AdFormat::Interstitial, "u", l));
            keep.back()->load({});
        }
        // Sixty frames make 1 s, beyond the longest latency of 0.9 s, so all 40 loads have time to
        // report.
        for (int i = 0; i < 60; ++i)
            e2.frame(1.0 / 60);
        return outcomes;
    };
    const std::string a = run(7), b = run(7), c = run(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // The length is checked before the share, which divides by 40; a lost or doubled report would
    // otherwise distort it.
    ASSERT_EQ(a.size(), 40u);
    // The tolerance is wide because 40 draws are few: roughly 12 to 28 fills pass.
    EXPECT_NEAR(double(std::count(a.begin(), a.end(), 'F')) / 40, 0.5, 0.2);
}

TEST_F(AdServicesTest, FullScreenShowsOpenOnThePresenterAndEndAsThePlayerEndsThem) {
    PrimaryAdService& s = engine.ads().primary();
    struct Case {
        AdFormat format;
        AdScreenEnd end;
        // What is expected after "opening". Payment comes only with a watched advert, the reward
        // needs a rewarded format as well, and "closed" comes last however the show ended.
        std::vector<std::string> after;
    } cases[] = {
        {AdFormat::Rewarded, AdScreenEnd::Watched, {"paid USD", "reward 1", "closed"}},
        {AdFormat::Rewarded, AdScreenEnd::ClosedEarly, {"closed"}},
        {AdFormat::Interstitial, AdScreenEnd::Watched, {"paid USD", "closed"}},
        {AdFormat::RewardedInterstitial, AdScreenEnd::Interrupted, {"closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(formatName(c.format));
        calls.said.clear();
        engine.ads().settings().scriptedLoads = {AdLoadOutcome::Fill};
        auto ad = s.create(c.format, "unit", listener(s));
        ad->load({});
        frames(31);
        ad->show();
        // The presenter is reached inside show() itself, with no frame between, though the
        // callbacks still wait for one. Stopping here on failure also keeps end() below from
        // calling a hook that was never set.
        ASSERT_TRUE(screen.showing);
        EXPECT_EQ(screen.last.rewarded, c.format != AdFormat::Interstitial);
        EXPECT_EQ(screen.last.closableAfter, c.format == AdFormat::Interstitial ? 5.f : 0.f);
        frames(1);
        EXPECT_EQ(calls.said, (std::vector<std::string>{"loaded", "opening"}));
        screen.end(c.end);
        frames(1);
        std::vector<std::string> want = {"loaded", "opening"};
        want.insert(want.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(calls.said, want);
        // An advert shows once.
        calls.said.clear();
        ad->show();
        frames(1);
        // A finished show uses up its load, so the second attempt gets the same message as an
        // advert that was never loaded.
        EXPECT_EQ(calls.said, std::vector<std::string>{"failedToShow The advert has not loaded yet."});
    }
}

TEST_F(AdServicesTest, ShowsThatCannotHappenFailWithTheirReason) {
    PrimaryAdService& s = engine.ads().primary();
    engine.ads().settings().scriptedLoads = {AdLoadOutcome::Fill, AdLoadOutcome::Fill, AdLoadOutcome::Fill};
    auto a = s.create(AdFormat::Interstitial, "a", listener(s));
    auto b = s.create(AdFormat::Interstitial, "b", listener(s));
    auto c = s.create(AdFormat::Interstitial, "c", listener(s));
    a->show(); // not loaded
    a->load({});
    b->load({});
    c->load({});
    frames(31);
    // Drops the failure of the early show and the three "loaded" lines, leaving the list to the
    // shows below.
    calls.said.clear();
    a->show();
    b->show(); // a is on screen
    // Set after the first two shows so that it meets the third. The screen is freed before that
    // show too, or the failure would be for a busy screen instead.
    engine.ads().settings().scriptedShowFailures = {true};
    screen.end(AdScreenEnd::Watched);
    c->show(); // the player cannot play it
    frames(1);
    // Five callbacks from four actions are delivered by one frame, in the order the actions were
    // made.
    EXPECT_EQ(calls.said, (std::vector<std::string>{
                              "opening", "failedToShow Another full-screen advert is showing.", "paid USD",
                              "closed", "failedToShow The advert could not be played."}));
    // Loading does not depend on a presenter: the advert below still fills, and its show fails for
    // want of a screen, not for want of a load.
    engine.ads().setPresenter(nullptr);
    auto d = s.create(AdFormat::Interstitial, "d", listener(s));
    engine.ads().settings().scriptedLoads = {AdLoadOutcome::Fill};
    d->load({});
    frames(31);
    calls.said.clear();
    d->show();
    frames(1);
    EXPECT_EQ(calls.said, std::vector<std::string>{"failedToShow There is no screen to show the advert on."});
}

TEST_F(AdServicesTest, ADestroyedOrReloadedAdvertNeverReportsItsOldLoad) {
    PrimaryAdService& s = engine.ads().primary();
    // Taken in order, the destroyed banner has the first fill, the outdated load the no fill and
    // the last load the second fill. An old report getting through would add a second "loaded" or
    // a "failedToLoad" to the list.
    engine.ads().settings().scriptedLoads = {AdLoadOutcome::Fill, AdLoadOutcome::NoFill, AdLoadOutcome::Fill};
    auto gone = s.create(AdFormat::Banner, "banner", listener(s));
    gone->load({});
    gone->destroy();
    auto twice = s.create(AdFormat::Rewarded, "r", listener(s));
    twice->load({}); // outdated by the next load
    twice->load({});
    frames(31);
    EXPECT_EQ(calls.said, std::vector<std::string>{"loaded"});
    // The destroyed banner's fill must not put it on screen either, as a banner needs no call to
    // show().
    EXPECT_EQ(screen.banner, 0);
    // A banner shows itself at its anchor once loaded.
    auto banner = s.create(AdFormat::Banner, "banner", listener(s));
    engine.ads().settings().scriptedLoads = {AdLoadOutcome::Fill};
    banner->load({});
    frames(31);
    EXPECT_EQ(screen.banner, 1);
    banner->destroy();
    EXPECT_EQ(screen.banner, 0);
}

TEST_F(AdServicesTest, TheInspectorListsTheServiceAndTheAppStateComesFromTheServiceThread) {
    PrimaryAdService& s = engine.ads().primary();
    RequestConfiguration rc;
    rc.testDeviceIds = {"A", "B"};
    s.setRequestConfiguration(rc);
    auto ad = s.create(AdFormat::Rewarded, "r", listener(s));
    // A mark that the callback overwrites, so a callback that never ran is told apart from one
    // that did.
    std::string opened = "?";
    s.openAdInspector([&](const std::string& f) { s.runOnMainLoop([&opened, f] { opened = f; }); });
    frames(1);
    EXPECT_EQ(opened, "");
    EXPECT_EQ(screen.inspector[1], "Test devices: 2");
    // The advert made above is still held and was never asked to load, which is the state its line
    // reports.
    EXPECT_EQ(screen.inspector.back(), "rewarded: not loaded");

    std::vector<std::string> states;
    // Counted apart from the fixture's own counter, since this listener is not built by note().
    std::atomic<int> offMain = 0;
    const int token = s.subscribeAppState([&](AppState st) {
        if (std::this_thread::get_id() != calls.main) ++offMain;
        s.runOnMainLoop([&states, st] { states.push_back(appStateName(st)); });
    });
    engine.applicationPause(true);
    engine.frame(0.5);
    engine.applicationPause(false);
    frames(1);
    s.unsubscribeAppState(token);
    // This second pause and return comes after unsubscribing, so it must leave the two recorded
    // states and the count of two as they were.
    engine.applicationPause(true);
    engine.applicationPause(false);
    frames(1);
    EXPECT_EQ(states, (std::vector<std::string>{"Background", "Foreground"}));
    EXPECT_EQ(offMain.load(), 2);
}

TEST_F(AdServicesTest, SecondaryPlacementsLoadAfterInitialisationAndShowOnceWithTheirCompletion) {
    SecondaryAdService& v = engine.ads().secondary();
    std::vector<std::string> said;
    // Takes its text by value and copies it into the queued work, because the placement names
    // arrive as references and the append runs a frame later.
    auto post = [&](std::string s) { v.runOnMainLoop([&said, s] { said.push_back(s); }); };
    LoadListener load{
        [&](const std::string& p) { post("loaded " + p); },
        [&](const std::string& p, LoadError e, const std::string&) { post(p + " " + errorName(e)); }};
    ShowListener show{
        [&](const std::string& p, ShowError e, const std::string&) { post(p + " " + errorName(e)); },
        [&](const std::string& p) { post("start " + p); }, [&](const std::string&) {},
        [&](const std::string& p, ShowCompletionState st) { post(p + " " + completionName(st)); }};
    // Before initialisation a load and a show are each refused with an error of their own, and one
    // frame is enough to deliver them.
    v.load("Rewarded_Android", load);
    v.show("Rewarded_Android", show);
    v.initialize(
        "", true,
        {[&] { post("ready"); },
         [&](InitializationError e, const std::string&) { post(std::string("init ") + errorName(e)); }});
    frames(1);
    EXPECT_EQ(said, (std::vector<std::string>{"Rewarded_Android INITIALIZE_FAILED",
                                              "Rewarded_Android NOT_INITIALIZED", "init INVALID_ARGUMENT"}));
    said.clear();
    v.initialize("1234567", true, {[&] { post("ready"); }, {}});
    frames(31);
    EXPECT_EQ(said, std::vector<std::string>{"ready"});

    struct Case {
        const char* placement;
        AdScreenEnd end;
        const char* completion;
    } cases[] = {{"Rewarded_Android", AdScreenEnd::Watched, "COMPLETED"},
                 {"Rewarded_iOS", AdScreenEnd::ClosedEarly, "SKIPPED"},
                 {"Interstitial_Android", AdScreenEnd::Watched, "COMPLETED"},
                 {"Interstitial_iOS", AdScreenEnd::Interrupted, "UNKNOWN"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement);
        said.clear();
        engine.ads().settings().scriptedLoads = {AdLoadOutcome::Fill};
        v.load(c.placement, load);
        // This refusal is recorded before "loaded", which shows that asking too early neither
        // waits for the pending load nor spoils it.
        v.show(c.placement, show); // at once: not loaded yet
        frames(31);
        v.show(c.placement, show);
        ASSERT_TRUE(screen.showing);
        EXPECT_EQ(screen.last.rewarded, std::string(c.placement).starts_with("Rewarded"));
        // How the show ended decides the completion: watched gives COMPLETED, closed early SKIPPED
        // and interrupted UNKNOWN.
        screen.end(c.end);
        v.show(c.placement, show); // each load shows once
        frames(1);
        const std::string p = c.placement;
        EXPECT_EQ(said, (std::vector<std::string>{p + " NOT_READY", "loaded " + p, "start " + p,
                                                  p + " " + c.completion, p + " NOT_READY"}));
    }
    said.clear();
    // The service is initialised by now, so the error concerns the placement's name. It arrives
    // after one frame, without the 0.5 s a known placement waits.
    v.load("Rewarded_Windows", load);
    frames(1);
    EXPECT_EQ(said, std::vector<std::string>{"Rewarded_Windows INVALID_ARGUMENT"});
}

TEST(MainThreadQueue, WorkFromManyThreadsRunsOnTheDrainingThreadInEachThreadsOrder) {
    MainThreadQueue q;
    // Sized before the threads start and filled only by work run in drain(), so the lists need no
    // lock although four threads post to them.
    std::vector<std::vector<int>> seen(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&q, &seen, t] {
            for (int i = 0; i < 500; ++i)
                q.post([&seen, t, i] { seen[size_t(t)].push_back(i); });
        });
    size_t ran = 0;
    // Drains while the threads are still posting, adding up the number of items each call ran,
    // until all 4 x 500 have been through.
    while (ran < 2000)
        ran += q.drain();
    for (auto& th : threads)
        th.join();
    for (auto& s : seen) {
        ASSERT_EQ(s.size(), 500u);
        // Only the order within one thread is promised; how the four threads interleave is left
        // open.
        EXPECT_TRUE(std::is_sorted(s.begin(), s.end()));
    }
    // Work posted while draining waits for the next drain.
    q.post([&q] { q.post([] {}); });
    // The first drain runs the outer work alone and counts 1, although that work posts another
    // item meanwhile; the second drain runs that item.
    EXPECT_EQ(q.drain(), 1u);
    EXPECT_EQ(q.drain(), 1u);
}

// Posted work runs before the first component hook of the frame.
struct Order : Component {
    static void describe(Fields&) {}
    // The log is used without a check, so it must be set before the first frame.
    void update() override { log->push_back("update"); }
    std::vector<std::string>* log = nullptr;
};

TEST(MainThreadQueue, TheEngineRunsItBeforeAnyHookOfTheFrame) {
    ComponentRegistry::instance().add<Order>("AdServicesTest.Order");
    Engine engine;
    std::vector<std::string> log;
    Order& o = engine.createObject("o").addComponent<Order>();
    o.log = &log;
    engine.frame(1.0 / 60);
    // The frame above gets the new component past its first update; clearing the log leaves just
    // the frame under test.
    log.clear();
    // Joining at once guarantees that the work is queued before the frame starts, so the order
    // seen is the engine's doing and not a race.
    std::thread([&] { engine.mainThread().post([&log] { log.push_back("posted"); }); }).join();
    engine.frame(1.0 / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"posted", "update"}));
}

} // namespace
} // namespace topbin
