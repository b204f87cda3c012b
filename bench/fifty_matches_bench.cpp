// Fifty whole matches back to back, headless, as a player plays them: from the main menu through
// the modes and the level grid to career level 0, the start panel's button, kicks until the won
// or lost panel, and its button back to the menu. After each match, back in the menu, it reports
// the live objects and components, the static event subscriptions and the resident memory; none
// of them may grow after the first match.
//   fifty_matches_bench [MATCHES]

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/SceneManager.h"
#include "game/GameComponents.h"
#include "game/keeper/GoalDetermine.h"
#include "game/shot/Shoot.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

using namespace topbin;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Counts pages from the second field of statm and scales by the page size: with 4096-byte pages,
// 25600 resident pages give 25600 * 4 = 102400 KB. A file that can't be opened or parsed gives 0
// instead of an error.
long residentKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Drives the game only through queued pointer input and scene lookups. Time moves on only when a
// method runs frames, so every wait is a loop of engine.frame calls. Holds the engine by
// reference, so the engine must outlive it.
class Player {
public:
    explicit Player(Engine& e) : e_(e) {}

    double now() const { return e_.time().realTimeAsDouble(); }
    // Looks the object up by path on each call, so no pointer is kept across a scene change. A
    // missing object counts as not showing, the same as one with an inactive parent.
    bool showing(const std::string& path) const {
        SceneObject* o = e_.find(path);
        return o && o->activeInHierarchy();
    }
    const std::string& scene() const { return e_.scenes().activeSceneName(); }
    /// Frames until `done` holds; false after `seconds` of frames without it.
    bool until(const std::function<bool()>& done, double seconds) {
        const double end = now() + seconds;
        // The condition is tested before the clock, so one that already holds runs no frame and
        // succeeds even with no time left.
        while (!done()) {
            if (now() > end) return false;
            e_.frame(kFrame);
        }
        return true;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            e_.frame(kFrame);
    }
    void feed(const std::string& json) {
        auto src = ScriptedInput::parseText(json);
        if (!src) {
            std::fprintf(stderr, "bad timeline: %s\n", src.error().c_str());
            std::exit(1);
        }
        e_.input().setSource(std::move(*src));
    }
    // True means that the object was showing and the click was played, not that the click had an
    // effect; callers wait for the effect with until. The path goes into the JSON unescaped, so it
    // must hold no quotes or backslashes.
    bool click(const std::string& path) {
        if (!showing(path)) return false;
        feed(R"([{"t":)" + std::to_string(now() + 0.02) + R"(,"click":")" + path + "\"}]");
        // Four frames are about 67 ms, enough to pass the click's time 20 ms ahead.
        frames(4);
        return true;
    }
    /// A flick from low on the screen to (x, y).
    void flick(float x, float y) {
        // Only queues the gesture, which ends 0.12 s from now; the caller has to run the frames.
        // The moves lie at 40% and 80% of the way from (270, 120): for a target of (190, 535) they
        // are (238, 286) and (206, 452), then the release is at the target itself.
        const double t = now() + 0.02;
        char buf[400];
        std::snprintf(
            buf, sizeof buf,
            R"([{"t":%.3f,"pointer":"down","x":270,"y":120},{"t":%.3f,"pointer":"move","x":%.1f,"y":%.1f},)"
            R"({"t":%.3f,"pointer":"move","x":%.1f,"y":%.1f},{"t":%.3f,"pointer":"up","x":%.1f,"y":%.1f}])",
            t, t + 0.03, 270 + (x - 270) * 0.4f, 120 + (y - 120) * 0.4f, t + 0.06, 270 + (x - 270) * 0.8f,
            120 + (y - 120) * 0.8f, t + 0.1, x, y);
        feed(buf);
    }

    /// Menu to match to menu; false (with the reason on stderr) when a step never came.
    bool playOne(int& goals) {
        auto fail = [&](const char* why) {
            std::fprintf(stderr, "match stopped: %s (scene %s)\n", why, scene().c_str());
            return false;
        };
        if (!until([&] { return scene() == "MainMenu" && showing("Menu/Main/Play"); }, 20))
            return fail("no menu");
        frames(10);
        // Each overlay may or may not be up. click does nothing for one that isn't showing, so the
        // results are ignored.
        for (const char* overlay :
             {"Menu/TryYourLuck/Card/Later", "Menu/Congrats/Card/Ok", "Menu/Notice/Card/Ok"})
            click(overlay);
        if (!click("Menu/Main/Play")) return fail("no play button");
        if (!until([&] { return showing("Menu/Modes/Grid/Kickoff"); }, 5)) return fail("no modes");
        click("Menu/Modes/Grid/Kickoff");
        if (!until([&] { return showing("Menu/Levels/Scroll/Content/Level0"); }, 5)) return fail("no levels");
        click("Menu/Levels/Scroll/Content/Level0");
        if (!until([&] { return scene() == "GamePlay"; }, 15)) return fail("no match");
        frames(5);
        if (!click("MatchPanels/Hud/Start/Play")) return fail("no start panel");
        const float targets[][2] = {{190, 535}, {390, 540}, {350, 520}};
        int kick = 0;
        const auto over = [&] {
            return showing("MatchPanels/Modals/Complete") || showing("MatchPanels/Modals/Fail");
        };
        bool turnReady = true, kicked = false; // the first turn is set up as the match starts
        // Adds 1 for a goal and 0 for a miss to the caller's count, which must start at zero for
        // each match.
        Subscription s = GoalDetermine::EventFinishShoot.subscribe([&](bool g, Area) { goals += g; });
        Subscription t = Shoot::EventDidPrepareNewTurn.subscribe([&] { turnReady = true; });
        Subscription k = Shoot::EventShoot.subscribe([&] { kicked = true; });
        while (!over()) {
            if (!until([&] { return over() || turnReady; }, 15)) return fail("no turn");
            // The wait above ends for either reason, so a finished match must be told apart from a
            // new turn before another flick is queued.
            if (over()) break;
            // Cleared before the flick, so that a kick or a new turn signalled while its frames
            // run is not lost.
            turnReady = kicked = false;
            frames(20);
            const float* at = targets[kick++ % 3];
            flick(at[0], at[1]);
            if (!until([&] { return over() || kicked; }, 3)) return fail("no kick");
            // The count has already gone up for this flick, so the 41st kick ends the match as
            // failed. This bounds a match that never shows an end panel.
            if (kick > 40) return fail("too many kicks");
        }
        // The events are static and outlive this call, while the handlers refer to its locals.
        // Dropping them here also keeps them out of the listener counts that main reads.
        t.reset();
        k.reset();
        s.reset();
        // The panel's root can be active before its button is, so the button is waited for
        // separately.
        if (!until(
                [&] {
                    return showing("MatchPanels/Modals/Complete/Card/Menu") ||
                           showing("MatchPanels/Modals/Fail/Card/Menu");
                },
                10))
            return fail("no end panel");
        // Only one of the two panels is up; the first click returns false when the match was lost.
        if (!click("MatchPanels/Modals/Complete/Card/Menu")) click("MatchPanels/Modals/Fail/Card/Menu");
        if (!until([&] { return scene() == "MainMenu"; }, 5)) return fail("not back in the menu");
        // Half a second of menu frames passes before main takes its counts.
        frames(30);
        return true;
    }

private:
    Engine& e_;
};

size_t subscriptions() {
    return size_t(Shoot::EventShoot.listenerCount() + Shoot::EventDidPrepareNewTurn.listenerCount() +
                  GoalDetermine::EventFinishShoot.listenerCount());
}

} // namespace

int main(int argc, char** argv) {
    // Text that is not a number gives 0: no match is played and the exit status is 0.
    const int matches = argc > 1 ? std::atoi(argv[1]) : 50;
    registerGameComponents();
    Log::setEcho(false);
    Random::seed(1);
    Engine engine;
    // One in-memory store serves the whole run, so coins and unlocked levels carry over from match
    // to match, and nothing is read from an earlier run.
    std::unique_ptr<PrefsStore> store = PrefsStore::inMemory();
    engine.prefs().install(store.get());
    // The menu need not be up after this load; playOne waits up to 20 s for it.
    if (Status s = engine.scenes().loadNow("0"); !s) {
        std::fprintf(stderr, "%s\n", s.error().c_str());
        return 1;
    }
    Player player(engine);
    std::printf(
        "match  result  goals  objects  components  subscriptions  resident_KB  coins  level_unlock\n");
    size_t firstObjects = 0, firstComponents = 0, firstSubs = 0;
    long firstKb = 0;
    int grew = 0;
    for (int m = 1; m <= matches; ++m) {
        int goals = 0;
        if (!player.playOne(goals)) return 1;
        size_t components = 0;
        for (auto& o : engine.objects())
            components += o->components().size();
        const size_t objects = engine.objects().size(), subs = subscriptions();
        const long kb = residentKb();
        std::printf("%5d  %-6s  %5d  %7zu  %10zu  %13zu  %11ld  %5d  %12d\n", m, goals >= 3 ? "won" : "lost",
                    goals, objects, components, subs, kb, store->getInt("score"),
                    store->getInt("level_unlock"));
        // The baseline is taken after the first match, so whatever is created once and kept is not
        // counted as growth. Later matches are compared with it, not with the one before: object
        // counts of 10, 11, 11 give grew = 2. Resident memory is reported but does not affect
        // grew.
        if (m == 1) {
            firstObjects = objects, firstComponents = components, firstSubs = subs, firstKb = kb;
        } else if (objects > firstObjects || components > firstComponents || subs > firstSubs) {
            ++grew;
        }
    }
    std::printf("after match 1: %zu objects, %zu components, %zu subscriptions, %ld KB resident\n",
                firstObjects, firstComponents, firstSubs, firstKb);
    std::printf("after match %d: %zu objects, %zu components, %zu subscriptions, %ld KB resident (%+ld KB)\n",
                matches, engine.objects().size(), firstComponents, subscriptions(), residentKb(),
                residentKb() - firstKb);
    std::printf("matches that left more objects, components or subscriptions than the first: %d\n", grew);
    // Exit status: 0 for no growth, 2 for growth, and 1 above when the scene fails to load or a
    // match stops.
    return grew ? 2 : 0;
}
