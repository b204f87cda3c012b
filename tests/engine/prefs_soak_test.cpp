// kill -9 against sessions that save progress every frame: whatever instant the kill lands,
// the file holds every value of the last frame reported saved (or of the frame after it), never
// a mix of two frames, and the sqlite3 client finds it intact. TOPBIN_SOAK_KILLS sets the number
// of kills (bench/prefs_kill_soak.sh runs a long soak).

#include "engine/Engine.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace topbin {
namespace {

namespace fs = std::filesystem;

constexpr int kStars = 30, kKickers = 12; ///< progress keys written every frame, with "score" and "chance"
constexpr const char* kModes[] = {"kickoff", "challenge", "nomiss", "freekick", "arcade"};

// What frame f stores under each key.
std::map<std::string, std::string> frameValues(int f) {
    std::map<std::string, std::string> v;
    v["frame"] = std::to_string(f);
    v["score"] = std::to_string(f * 10);
    v["chance"] = std::to_string(f % 7);
    for (int i = 0; i < kStars; ++i)
        v["levelselectedstar" + std::to_string(i)] = std::to_string((f + i) % 4);
    for (int i = 0; i < kKickers; ++i)
        v["player_unlock" + std::to_string(i)] = std::to_string(f % (i + 2) == 0 ? i : 0);
    v["mode"] = kModes[f % 5];
    return v;
}

// Writes the next frame's progress in every update, as the match flow does, and says which frame
// the end of the previous one saved.
struct ProgressWriter : Component {
    static void describe(Fields&) {}
    int fd = -1;
    int frame = 0;
    void update() override {
        if (frame > 0) {
            const std::string line = std::to_string(frame) + "\n";
            if (::write(fd, line.data(), line.size()) < 0) ::_exit(5);
        }
        ++frame;
        for (const auto& [key, value] : frameValues(frame)) {
            if (key == "mode")
                prefs().setString(key, value);
            else
                prefs().setInt(key, std::stoi(value));
        }
    }
};

// The sqlite3 client's view of the file: the integrity check's verdict, then "key=value" lines.
std::string clientView(const std::string& path) {
    const std::string cmd =
        "sqlite3 -batch '" + path +
        "' \"PRAGMA integrity_check; SELECT key || '=' || coalesce(sval, ival) FROM prefs "
        "ORDER BY key\" 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    return out;
}

TEST(PrefsKillSoak, EveryReportedFrameIsInTheFileWholeAfterKillNine) {
    if (std::system("sqlite3 -version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "the sqlite3 client is not installed (scripts/deps installs it)";
    const char* wanted = std::getenv("TOPBIN_SOAK_KILLS");
    const int kills = wanted ? std::max(1, std::atoi(wanted)) : 60;
    ComponentRegistry::instance().add<ProgressWriter>("ProgressWriter");
    std::string pattern = (fs::temp_directory_path() / "topbin-soak-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string dir = pattern, path = dir + "/prefs.db";
    std::mt19937 rng(20261224);

    int lastReported = 0, checked = 0, lost = 0, midFrame = 0;
    for (int kill = 0; kill < kills; ++kill) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            Log::setEcho(false);
            Engine engine;
            auto store = PrefsStore::open(path);
            if (!store->isPersistent()) ::_exit(3);
            engine.prefs().install(store.get());
            ProgressWriter& writer = engine.createObject("Writer").addComponent<ProgressWriter>();
            writer.fd = fds[1];
            // A session goes on from the progress it finds.
            writer.frame = engine.prefs().getInt("frame");
            while (true)
                engine.frame(1.0 / 60);
        }
        ::close(fds[1]);
        // Kill after a random number of saved frames, a random moment into the next one.
        const int frames = 1 + int(rng() % 20);
        const int pause = int(rng() % 400);
        FILE* reports = ::fdopen(fds[0], "r");
        int reported = 0, seen = 0;
        while (seen < frames && std::fscanf(reports, "%d", &reported) == 1)
            ++seen;
        ASSERT_EQ(seen, frames) << "the session stopped by itself";
        ::usleep(useconds_t(pause));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        while (std::fscanf(reports, "%d", &reported) == 1) {
        }
        std::fclose(reports);
        lastReported = reported;

        const std::string view = clientView(path);
        ASSERT_EQ(view.rfind("ok\n", 0), 0u) << view;
        std::map<std::string, std::string> inFile;
        std::istringstream lines(view.substr(3));
        for (std::string line; std::getline(lines, line);)
            inFile[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
        const int f = std::atoi(inFile["frame"].c_str());
        // The frame being saved when the kill came may have made it, whole.
        EXPECT_TRUE(f == lastReported || f == lastReported + 1)
            << "file at frame " << f << ", reported " << lastReported;
        midFrame += f == lastReported + 1;
        for (const auto& [key, value] : frameValues(f)) {
            ++checked;
            if (inFile[key] != value) {
                ++lost;
                ADD_FAILURE() << key << " = '" << inFile[key] << "', frame " << f << " saved '" << value
                              << "'";
            }
        }
    }
    fs::remove_all(dir);
    std::printf("kill soak: %d kills, %d values checked, %d lost, %d kills after a frame's commit landed "
                "but before it was reported, last frame %d\n",
                kills, checked, lost, midFrame, lastReported);
    EXPECT_EQ(lost, 0);
}

} // namespace
} // namespace topbin
