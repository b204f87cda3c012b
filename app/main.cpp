// topbin: the game's executable. Parses the command line, opens the saved progress, loads the
// first scene and runs frames.

#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/WindowedRun.h"
#include "engine/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Connectivity.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/AssetPaths.h"
#include "engine/scene/ObjectNames.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/AdServices.h"
#include "engine/ui/UiListing.h"
#include "game/GameComponents.h"
#include "game/common/GameConfig.h"
#include "game/common/PrefKeys.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

using namespace topbin;

namespace {

constexpr double kHeadlessFrame = 1.0 / 60.0; ///< seconds: the deterministic clock
constexpr int kDefaultHeadlessFrames = 600;   ///< 10 s when neither --frames nor --seconds is given
constexpr int kCommandBusyMs = 2000;          ///< `prefs set` waits this long for another writer

int fail(const std::string& message, int code = 2) {
    std::fprintf(stderr, "topbin: %s\n", oneLine(message).c_str());
    return code;
}

/// Exit code of a command that could not do its work (as opposed to a bad command line).
constexpr int kFailed = 1;

std::unique_ptr<PrefsStore> openStore(const Options& o) {
    if (!o.prefsPath.empty()) return PrefsStore::open(o.prefsPath);
    if (o.headless) return PrefsStore::inMemory(); // headless runs never touch the player's progress
    return PrefsStore::open(PrefsStore::defaultPath());
}

// The log is the last thing written: a line it could not take turns a run into a failure.
int withLogWritten(const Options& o, int code) {
    Log::flush();
    if (Log::fileError().empty()) return code;
    std::fprintf(stderr, "topbin: %s\n",
                 oneLine("cannot write the log file '" + o.log + "': " + Log::fileError()).c_str());
    return code == 0 ? 1 : code;
}

int prefsCommand(const Options& o) {
    auto store = PrefsStore::open(o.prefsPath.empty() ? PrefsStore::defaultPath() : o.prefsPath);
    // A command line has time to wait for the game's (or another command's) commit.
    store->setBusyTimeout(kCommandBusyMs);
    const auto& c = o.prefsCommand;
    if ((c[0] == "list" || c[0] == "get") && !store->hasRead())
        return fail("cannot read the saved progress: " + store->whyNotSaved(), kFailed);
    if (c[0] == "list") {
        for (const PrefEntry& e : store->list()) {
            if (e.kind == PrefKind::Text)
                std::printf("%s = \"%s\"\n", e.key.c_str(), e.textValue.c_str());
            else
                std::printf("%s = %d\n", e.key.c_str(), e.intValue);
        }
        return 0;
    }
    const std::string& key = c[1];
    if (c[0] == "get") {
        if (keys::kindOf(key) == keys::KeyKind::Text)
            std::printf("%s\n", store->getString(key).c_str());
        else
            std::printf("%d\n", store->getInt(key));
        return 0;
    }
    const std::string& value = c[2];
    if (keys::kindOf(key) == keys::KeyKind::Text) {
        if (key == keys::kMode && !value.empty() && !keys::modes::isPlayable(value))
            return fail("'" + value + "' is not a game mode");
        store->setString(key, value);
    } else {
        int32_t v = 0;
        auto r = std::from_chars(value.data(), value.data() + value.size(), v);
        if (r.ec != std::errc() || r.ptr != value.data() + value.size())
            return fail("'" + key + "' holds a whole number (32-bit), not '" + value + "'");
        store->setInt(key, v);
    }
    if (!store->commit()) {
        store->discardPending(); // reported as not saved: closing must not save it after all
        return fail("the change was not saved: " + (store->whyNotSaved().empty()
                                                        ? std::string("the database refused it")
                                                        : store->whyNotSaved()),
                    kFailed);
    }
    return 0;
}

// The store's own log lines are shown with a command that worked; a command that failed says why
// in its one line alone.
int runPrefsCommand(const Options& o) {
    Log::setEcho(false);
    Log::beginCapture();
    const int code = prefsCommand(o);
    std::vector<std::string> lines = Log::endCapture();
    Log::setEcho(true);
    if (code == 0)
        for (const std::string& line : lines)
            std::fprintf(stderr, "%s\n", line.c_str());
    return code;
}

} // namespace

int main(int argc, char** argv) {
    // Past a file size limit, a write fails and is reported, rather than killing the game.
    std::signal(SIGXFSZ, SIG_IGN);
    auto parsed = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed) return fail(parsed.error());
    const Options& o = *parsed;
    if (o.help) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    if (!o.log.empty() && !Log::setFile(o.log)) return fail("cannot write the log file '" + o.log + "'");
    if (!o.prefsCommand.empty()) return withLogWritten(o, runPrefsCommand(o));
    if (o.autoplay >= 0) return withLogWritten(o, runAutoplay(o));
    if (!o.mode.empty() && !keys::modes::isPlayable(o.mode))
        return fail("unknown mode '" + o.mode + "' (see --help)");

    // The shipped settings are checked whole before anything starts.
    auto config = GameConfig::load();
    if (!config) return fail(config.error());
    GameConfig::install(std::move(*config));

    registerGameComponents();
    Engine engine({o.width, o.height});
    Random::seed(o.seed.value_or(1));
    {
        AdServiceSettings ads = AdServiceSettings::shipped();
        if (!o.adService.empty()) {
            Result<std::string> text = readTextFile(o.adService);
            if (!text) return fail(o.adService + ": " + text.error());
            Result<AdServiceSettings> read = AdServiceSettings::parse(*text, o.adService);
            if (!read) return fail(read.error());
            ads = *read;
        }
        // A player's session draws its own advert luck: with one fixed seed every session would
        // meet the same first fill (today a failed rewarded load, for the whole session). Scripted
        // and headless runs keep their seed, so they replay exactly.
        const bool replayed = o.headless || !o.input.empty();
        ads.seed = o.seed ? *o.seed : replayed ? 1 : uint64_t(std::random_device{}());
        engine.ads().configure(std::move(ads));
        // A headless run lands each advertising callback in the same frame every time; a window never waits.
        engine.ads().setDeterministic(o.headless);
    }

    std::string scene = o.scene.empty() ? "0" : o.scene; // the application starts at the loading screen
    if (!engine.scenes().exists(scene))
        return fail("unknown scene '" + scene + "' (see assets/scenes/build.json)");

    if (!o.input.empty()) {
        auto source = ScriptedInput::load(o.input);
        if (!source) return fail(source.error());
        // A click names an element of a scene that may load later: each name in its path must be
        // one the game's scenes or templates give an object, so a misspelt one stops the run now.
        std::optional<std::unordered_set<std::string>> names;
        Status named = (*source)->checkClickNames([&](std::string_view name) {
            if (!names) names = objectNamesInAssets(engine.scenes());
            return names->contains(std::string(name));
        });
        if (!named) return fail(named.error());
        engine.input().setSource(std::move(*source));
    }

    // Headless runs never depend on the machine's network: online unless told otherwise.
    if (!o.headless) {
        engine.connectivity().setProbe(Connectivity::interfaceProbe());
        engine.urlOpener().setProgram("xdg-open"); // a headless run opens no browser
    }
    engine.connectivity().force(o.online);

    auto store = openStore(o);
    engine.prefs().install(store.get());
    const std::string previousMode = engine.prefs().getString(keys::kMode);
    if (!o.mode.empty()) engine.prefs().setString(keys::kMode, o.mode);

    if (o.trace) {
        // A line at a time: a watcher (a test, a pipe) sees each event as it happens.
        EventTrace::setSink([](const std::string& line) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        });
        EventTrace::setEnabled(true);
    }

    if (!engine.scenes().loadNow(scene)) {
        engine.prefs().setString(keys::kMode, previousMode); // a refused start changes nothing
        engine.prefs().install(nullptr);
        return 2; // the loader has logged the one-line reason
    }

    int code = 0;
    if (o.listUi) {
        engine.frame(kHeadlessFrame);
        for (const std::string& line : listUi(engine))
            std::printf("%s\n", line.c_str());
    } else if (o.headless) {
        int frames = o.frames >= 0    ? o.frames
                     : o.seconds >= 0 ? int(o.seconds / kHeadlessFrame + 0.5)
                                      : kDefaultHeadlessFrames;
        for (int i = 0; i < frames && !engine.quitRequested(); ++i)
            engine.frame(kHeadlessFrame);
    } else {
        WindowOptions w;
        w.width = o.width, w.height = o.height, w.fullscreen = o.fullscreen, w.fps = o.fps;
        w.screenshot = o.screenshot;
        w.frames = o.frames, w.seconds = o.seconds;
        w.windowInput = o.input.empty(); // a scripted timeline keeps driving the pointer
        code = runWindowed(engine, w);
    }

    engine.applicationQuit();
    engine.prefs().commit();
    Log::flush();
    std::fflush(stdout);
    engine.prefs().install(nullptr);
    return withLogWritten(o, code);
}
