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
#include "engine/platform/FileWrite.h"
#include "engine/prefs/Prefs.h"
#include "engine/record/BuildVersion.h"
#include "engine/record/SessionRecord.h"
#include "engine/record/SessionRecorder.h"
#include "engine/record/SessionReplay.h"
#include "engine/scene/AssetPaths.h"
#include "engine/scene/ObjectNames.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/AdServices.h"
#include "engine/ui/UiListing.h"
#include "game/GameComponents.h"
#include "game/common/GameConfig.h"
#include "game/common/PrefKeys.h"

#include <atomic>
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

std::unique_ptr<PrefsStore> openStore(const Options& o, const SessionRecord* replayed) {
    if (replayed) {
        // A replay's store is the record's, in memory: the player's progress is never touched.
        auto store = PrefsStore::inMemory();
        for (const PrefEntry& e : replayed->store) {
            if (e.kind == PrefKind::Text)
                store->setString(e.key, e.textValue);
            else
                store->setInt(e.key, e.intValue);
        }
        store->commit();
        return store;
    }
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

std::atomic<bool> gInterrupted = false;

// A recorded headless run stopped from the terminal still writes its record.
void interrupted(int) { gInterrupted = true; }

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
    if (o.version) {
        std::printf("topbin %.*s\n", int(buildVersion().size()), buildVersion().data());
        return 0;
    }
    if (!o.log.empty() && !Log::setFile(o.log)) return fail("cannot write the log file '" + o.log + "'");
    if (!o.prefsCommand.empty()) return withLogWritten(o, runPrefsCommand(o));
    if (o.autoplay >= 0) return withLogWritten(o, runAutoplay(o));
    std::optional<SessionRecord> replayed;
    if (!o.replay.empty()) {
        Result<SessionRecord> read = loadSessionRecord(o.replay);
        if (!read) return fail(read.error());
        replayed = std::move(*read);
    }
    const SessionRecord* replay = replayed ? &*replayed : nullptr;
    const std::string mode = replay ? replay->mode : o.mode;
    if (!mode.empty() && !keys::modes::isPlayable(mode))
        return fail((replay ? o.replay + ": /mode: " : std::string()) + "unknown mode '" + mode +
                    "' (see --help)");
    if (!o.record.empty()) {
        // Find out now, not after the whole session, that the record cannot be written.
        if (Status writable = checkWritable(o.record); !writable)
            return fail("cannot write the record '" + o.record + "': " + writable.error());
    }
    const int width = replay ? replay->width : o.width, height = replay ? replay->height : o.height;

    // The shipped settings are checked whole before anything starts.
    auto config = GameConfig::load();
    if (!config) return fail(config.error());
    GameConfig::install(std::move(*config));

    registerGameComponents();
    Engine engine({width, height});
    const uint32_t seed = replay ? replay->seed : o.seed.value_or(1);
    Random::seed(seed);
    // A window's session is kept for "Save this shot"; a headless one only when asked.
    const bool recording = !o.record.empty() || replay || (!o.headless && !o.listUi);
    SessionRecord start;
    {
        AdServiceSettings ads = AdServiceSettings::shipped();
        std::optional<std::string> adText = replay ? replay->adService : std::nullopt;
        if (!replay && !o.adService.empty()) {
            Result<std::string> text = readTextFile(o.adService);
            if (!text) return fail(o.adService + ": " + text.error());
            adText = *text;
        }
        if (adText) {
            Result<AdServiceSettings> read =
                AdServiceSettings::parse(*adText, replay ? o.replay + ": /adService" : o.adService);
            if (!read) return fail(read.error());
            ads = *read;
        }
        // A player's session draws its own advert luck: with one fixed seed every session would
        // meet the same first fill (today a failed rewarded load, for the whole session). Scripted
        // and headless runs keep their seed, so they replay exactly.
        const bool scripted = o.headless || !o.input.empty();
        ads.seed = replay     ? replay->adSeed
                   : o.seed   ? *o.seed
                   : scripted ? 1
                              : uint64_t(std::random_device{}());
        start.adSeed = ads.seed;
        start.adService = adText;
        engine.ads().configure(std::move(ads));
        // A headless run lands each advertising callback in the same frame every time, and so
        // does a session kept for a replay (a few microseconds' wait at most); otherwise a
        // window never waits.
        engine.ads().setDeterministic(o.headless || recording);
    }

    std::string scene = replay ? replay->scene : o.scene.empty() ? "0" : o.scene; // the loading screen first
    if (!engine.scenes().exists(scene))
        return fail((replay ? o.replay + ": /scene: " : std::string()) + "unknown scene '" + scene +
                    "' (see assets/scenes/build.json)");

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

    const std::optional<bool> online = replay ? replay->online : o.online;
    // Headless runs never depend on the machine's network: online unless told otherwise.
    const bool probed = !o.headless && !replay;
    if (probed && !recording) engine.connectivity().setProbe(Connectivity::interfaceProbe());
    if (!o.headless && !replay) engine.urlOpener().setProgram("xdg-open"); // a headless run opens no browser
    engine.connectivity().force(online);

    auto store = openStore(o, replay);
    engine.prefs().install(store.get());
    const std::string previousMode = engine.prefs().getString(keys::kMode);

    std::unique_ptr<SessionRecorder> recorder;
    if (recording) {
        start.seed = seed;
        start.scene = scene;
        start.mode = mode;
        start.width = width, start.height = height;
        start.fullscreen = replay ? replay->fullscreen : o.fullscreen;
        start.fps = replay ? replay->fps : o.fps;
        start.online = online;
        start.headless = replay ? replay->headless : o.headless;
        start.store = store->list();
        recorder = std::make_unique<SessionRecorder>(std::move(start));
        recorder->attach(engine);
        recorder->setReplaying(replay != nullptr);
        if (probed && !online) recorder->watchConnectivity(Connectivity::interfaceProbe());
    }
    std::unique_ptr<SessionReplay> player;
    if (replay) player = std::make_unique<SessionReplay>(*replay, engine);
    if (!mode.empty()) engine.prefs().setString(keys::kMode, mode);

    if (o.trace) {
        // A line at a time: a watcher (a test, a pipe) sees each event as it happens. A saved
        // shot's replay shows its turn only: the frames before it run unseen.
        EventTrace::setSink([&player](const std::string& line) {
            if (player && player->unseen()) return;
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
        if (!o.record.empty()) std::signal(SIGINT, interrupted), std::signal(SIGTERM, interrupted);
        int frames = player           ? -1
                     : o.frames >= 0  ? o.frames
                     : o.seconds >= 0 ? int(o.seconds / kHeadlessFrame + 0.5)
                                      : kDefaultHeadlessFrames;
        for (int i = 0; (player ? !player->done() : i < frames) && !engine.quitRequested() && !gInterrupted;
             ++i) {
            const double dt = player ? player->beginFrame() : kHeadlessFrame;
            if (recorder) recorder->beginFrame(dt);
            engine.frame(dt);
        }
    } else {
        WindowOptions w;
        w.width = width, w.height = height, w.fps = o.fps;
        w.fullscreen = replay ? replay->fullscreen : o.fullscreen;
        w.screenshot = o.screenshot;
        w.frames = o.frames, w.seconds = o.seconds;
        w.windowInput = o.input.empty() && !replay; // a script or a record keeps driving the pointer
        w.recorder = recorder.get();
        w.replay = player.get();
        code = runWindowed(engine, w);
    }
    if (player && player->divergedAt() >= 0)
        Log::warning("the replay went its own way at frame " + std::to_string(player->divergedAt()) +
                     ": the engine refused an input event there as recorded");

    engine.applicationQuit();
    engine.prefs().commit();
    if (recorder && !o.record.empty()) {
        if (Status written = writeFileReplacing(o.record, sessionRecordText(recorder->record())); !written) {
            Log::error("cannot write the record '" + o.record + "': " + written.error());
            if (code == 0) code = 1;
        }
    }
    player.reset();
    if (recorder) recorder->detach();
    if (o.trace)
        EventTrace::setSink([](const std::string& line) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        });
    Log::flush();
    std::fflush(stdout);
    engine.prefs().install(nullptr);
    return withLogWritten(o, code);
}
