// Session records through the executable: a recorded session replays to the same trace (and
// records itself again byte for byte), the store comes from the record and nothing is saved, a
// record from another build or a malformed one is one line and exit code 2, and "Save this shot"
// pressed by a scripted click writes a file that replays the same turn.

#include "../support/RunTopbin.h"
#include "../support/ScopedEnv.h"
#include "../support/TempDirTest.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using topbin::test::Outcome;
using topbin::test::slurp;
using topbin::test::topbin;

const std::string kFixtures = TOPBIN_FIXTURE_DIR;

class ReplayCliTest : public topbin::test::TempDirTest {
protected:
    Outcome run(const std::string& args, const std::string& err = "/dev/null") const {
        return topbin("--headless " + args, err);
    }
};

/// The runs' own home and data folder: no test reaches the player's.
class ScopedHome {
public:
    explicit ScopedHome(const std::filesystem::path& dir)
        : home_("HOME", (dir / "home").c_str()), data_("XDG_DATA_HOME", (dir / "data").c_str()) {}

private:
    topbin::test::ScopedEnv home_, data_;
};

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    for (size_t start = 0; start < text.size();) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        out.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return out;
}

TEST_F(ReplayCliTest, ARecordedSessionReplaysToTheSameTraceAndRecordsItselfAgainByteForByte) {
    struct Case {
        const char* name;
        std::string args;
        const char* mustShow; ///< a line the session has to reach, so the comparison means something
    };
    const Case cases[] = {
        {"a swipe judged", "--scene GamePlay --seconds 5 --input " + kFixtures + "/input/swipe.json",
         "event GoalDetermine.EventFinishShoot"},
        {"a bent shot, another seed, a mode",
         "--scene GamePlay --mode practice --seed 7 --seconds 6 --input " + kFixtures +
             "/input/swipe_bend.json",
         "event Shoot.EventShoot"},
        {"clicks on the tuning panels",
         "--scene GamePlay --mode practice --seconds 3 --input " + kFixtures + "/input/keeper_panels.json",
         "ui click KeeperPanels/Panels/Box/BeKeeper"},
        {"the loading screen into the menu, offline then online",
         "--offline --seconds 5 --input " + kFixtures + "/input/menu_first_run.json", "scene 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome recorded = run(c.args + " --trace --record " + path("a.json"));
        ASSERT_EQ(recorded.code, 0);
        EXPECT_NE(recorded.out.find(c.mustShow), std::string::npos) << recorded.out;
        // Recording changes nothing in the session itself.
        EXPECT_EQ(run(c.args + " --trace").out, recorded.out);
        Outcome replayed = run("--replay " + path("a.json") + " --trace --record " + path("b.json"));
        ASSERT_EQ(replayed.code, 0);
        EXPECT_EQ(replayed.out, recorded.out);
        EXPECT_EQ(slurp(path("b.json")), slurp(path("a.json")));
    }
}

// The store a session started with travels in the record: the replay plays against it, and
// neither the store the session used nor the player's own gets a write.
TEST_F(ReplayCliTest, TheReplayPlaysAgainstTheRecordedStoreAndSavesNothing) {
    const std::string prefs = "--prefs " + path("p.db") + " ";
    for (const char* set : {"prefs set stadium 2", "prefs set mode kickoff", "prefs set coins 1234"})
        ASSERT_EQ(topbin(prefs + set).code, 0) << set;
    const std::string args =
        "--scene GamePlay --seconds 5 --trace --input " + kFixtures + "/input/swipe.json";
    Outcome recorded = run(prefs + args + " --record " + path("a.json"));
    ASSERT_EQ(recorded.code, 0);
    const std::string record = slurp(path("a.json"));
    EXPECT_NE(record.find("[\"stadium\", 2]"), std::string::npos) << record.substr(0, 600);
    EXPECT_NE(record.find("[\"mode\", \"kickoff\"]"), std::string::npos) << record.substr(0, 600);
    EXPECT_NE(run(args).out, recorded.out) << "the stored mode and stadium change the session";

    // Another stadium in the store now: the replay still plays in the recorded one, in a window
    // too, where a session would use the player's own store.
    ASSERT_EQ(topbin(prefs + "prefs set stadium 0").code, 0);
    const std::string before = topbin(prefs + "prefs list").out;
    ScopedHome home(dir);
    Outcome replayed = run("--replay " + path("a.json") + " --trace");
    ASSERT_EQ(replayed.code, 0);
    EXPECT_EQ(replayed.out, recorded.out);
    {
        topbin::test::ScopedEnv video("SDL_VIDEODRIVER", "offscreen"), audio("SDL_AUDIODRIVER", "dummy");
        Outcome window = topbin("--replay " + path("a.json") + " --fps 0 --trace");
        // A machine without GL cannot open the window; the headless replay above still counts.
        if (window.code == 0) {
            EXPECT_EQ(window.out, recorded.out);
        }
    }
    EXPECT_EQ(topbin(prefs + "prefs list").out, before) << "the replay wrote to the session's store";
    EXPECT_FALSE(std::filesystem::exists(path("data"))) << "the replay wrote to the player's folder";
    EXPECT_FALSE(std::filesystem::exists(path("home")));
}

TEST_F(ReplayCliTest, ARecordFromAnotherBuildIsRefusedInOneLine) {
    ASSERT_EQ(run("--scene GamePlay --seconds 1 --record " + path("a.json")).code, 0);
    std::string record = slurp(path("a.json"));
    const size_t at = record.find("\"version\": \"");
    ASSERT_NE(at, std::string::npos);
    record.insert(at + 12, "0.0.9+gdeadbeef-");
    std::ofstream(path("old.json")) << record;
    Outcome r = run("--replay " + path("old.json") + " --trace", path("err.txt"));
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "") << "nothing ran";
    const std::string err = slurp(path("err.txt"));
    EXPECT_EQ(count(err, "\n"), 1u) << err;
    EXPECT_EQ(err.rfind("topbin: " + path("old.json") + ": recorded by topbin 0.0.9+gdeadbeef-", 0), 0u)
        << err;
    EXPECT_NE(err.find("a record replays only in the build that made it"), std::string::npos) << err;
}

TEST_F(ReplayCliTest, AMalformedRecordIsOneLineNamingWhatIsWrong) {
    ASSERT_EQ(run("--scene GamePlay --seconds 1 --input " + kFixtures + "/input/swipe.json --record " +
                  path("good.json"))
                  .code,
              0);
    const std::string good = slurp(path("good.json"));
    // Each case replaces the first `from` in the good record with `to`.
    struct Case {
        std::string from, to, error;
    };
    const Case cases[] = {
        {"\"record\": 1,\n", "", "not a session record"},
        {"\"record\": 1", "\"record\": 2", "/record: a record of format 2"},
        {"\"seed\": 1", "\"seed\": -1", "/seed: must be a whole number from 0 to 4294967295"},
        {"\"screen\": [540, 960]", "\"screen\": [540]", "/screen: must be [width, height]"},
        {"\"scene\": \"GamePlay\"", "\"scene\": \"Nowhere\"", "/scene: unknown scene 'Nowhere'"},
        {"\"mode\": \"\"", "\"mode\": \"football\"", "/mode: unknown mode 'football'"},
        {"\"from\": 0", "\"from\": 61", "/from: must be a whole number from 0 to 60"},
        {"\"from\": 0", "\"from\": 0, \"extra\": 1", "/extra: unknown key \"extra\""},
        {"\"adService\": null,\n", "", "missing \"adService\""},
        {"[60, 0.016666666666666666]", "[60, -1]", "/frames/0/1: must be a number from 0 to"},
        {"[60, 0.016666666666666666]", "[0, 0.016]", "/frames/0/0: must be a whole number from 1 to"},
        {"[29, \"pointer\", \"down\"", "[70, \"pointer\", \"down\"",
         "/events/0/0: must be a whole number from 0 to 59"},
        {"[31, \"pointer\", \"move\"", "[3, \"pointer\", \"move\"",
         "/events/1/0: goes back to frame 3 after frame 29"},
        {"\"pointer\", \"down\"", "\"pointer\", \"press\"",
         "/events/0/2: must be one of \"down\", \"move\", \"up\""},
        {"\"pointer\", \"down\", 270.0", "\"pointer\", \"down\", 1e300",
         "/events/0/3: must be a number from"},
        {"\"pointer\", \"down\", 270.0", "\"keys\", \"down\", 270.0", "/events/0/1: unknown event \"keys\""},
        {"\"pointer\", \"down\", 270.0, 120.0", "\"key\", \"Esc\", true", "/events/0/2: must name a key"},
        {"\"store\": []", "\"store\": [[\"coins\", 1], [\"coins\", 2]]", "/store/1/0: \"coins\" comes twice"},
        {"\"store\": []", "\"store\": [[\"coins\", 4294967296]]",
         "/store/0/1: must be a text or a whole number (32-bit)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        std::string record = good;
        const size_t at = record.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        record.replace(at, c.from.size(), c.to);
        std::ofstream(path("bad.json"), std::ios::trunc) << record;
        Outcome r = run("--replay " + path("bad.json") + " --trace", path("err.txt"));
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        const std::string err = slurp(path("err.txt"));
        EXPECT_EQ(count(err, "\n"), 1u) << err;
        EXPECT_EQ(err.rfind("topbin: " + path("bad.json") + ": " + c.error, 0), 0u) << err;
    }
    // Past the size limit, and not there at all.
    {
        std::ofstream big(path("big.json"));
        big << std::string((size_t(16) << 20) + 1, ' ');
    }
    for (const std::string& file : {path("big.json"), path("missing.json")}) {
        SCOPED_TRACE(file);
        Outcome r = run("--replay " + file, path("err.txt"));
        EXPECT_EQ(r.code, 2);
        const std::string err = slurp(path("err.txt"));
        EXPECT_EQ(count(err, "\n"), 1u) << err;
        EXPECT_EQ(err.rfind("topbin: " + file + ": cannot read the record: ", 0), 0u) << err;
    }
}

TEST_F(ReplayCliTest, ReplayAndRecordRefuseWhatDoesNotGoWithThem) {
    const std::string record = path("a.json");
    ASSERT_EQ(run("--scene GamePlay --seconds 0.1 --record " + record).code, 0);
    const std::string cases[] = {
        "--replay " + record + " --scene GamePlay",
        "--replay " + record + " --seed 3",
        "--replay " + record + " --input " + kFixtures + "/input/swipe.json",
        "--replay " + record + " --seconds 2",
        "--replay " + record + " --prefs " + path("p.db"),
        "--replay " + record + " --list-ui",
        "--record " + dir.string(),
        "--record " + path("no/such/folder/a.json"),
        "--replay",
    };
    for (const std::string& c : cases) {
        SCOPED_TRACE(c);
        Outcome r = run(c, path("err.txt"));
        EXPECT_EQ(r.code, 2);
        const std::string err = slurp(path("err.txt"));
        EXPECT_EQ(count(err, "\n"), 1u) << err;
    }
    EXPECT_FALSE(std::filesystem::exists(path("p.db")));
}

// The button through a scripted click as a player's goes: after the second turn's result, the
// saved file replays that turn, its trace the session's from the turn's setup to the press.
TEST_F(ReplayCliTest, SaveThisShotWritesTheLastTurnAndItReplaysToTheSameResult) {
    std::ofstream(path("input.json")) << R"([
        {"t": 0.5, "pointer": "down", "x": 270, "y": 120}, {"t": 0.53, "pointer": "move", "x": 270, "y": 200},
        {"t": 0.56, "pointer": "move", "x": 271, "y": 300}, {"t": 0.62, "pointer": "up", "x": 272, "y": 420},
        {"t": 5.5, "pointer": "down", "x": 250, "y": 120}, {"t": 5.53, "pointer": "move", "x": 262, "y": 220},
        {"t": 5.56, "pointer": "move", "x": 280, "y": 330}, {"t": 5.62, "pointer": "up", "x": 300, "y": 440},
        {"t": 8.6, "click": "SaveShot/Save"}
    ])";
    ScopedHome home(dir);
    const std::string session =
        "--scene GamePlay --mode practice --seconds 10 --trace --input " + path("input.json");
    // Without a record of the session there is no button to press.
    Outcome plain = run(session, path("err.txt"));
    ASSERT_EQ(plain.code, 0);
    EXPECT_NE(slurp(path("err.txt")).find("cannot click \"SaveShot/Save\" at t=8.6"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path("data")));

    Outcome recorded = run(session + " --record " + path("session.json"), path("err.txt"));
    ASSERT_EQ(recorded.code, 0);
    const std::filesystem::path shots = dir / "data" / "topbin" / "shots";
    std::vector<std::filesystem::path> saved;
    if (std::filesystem::exists(shots))
        for (const auto& e : std::filesystem::directory_iterator(shots))
            saved.push_back(e.path());
    ASSERT_EQ(saved.size(), 1u) << slurp(path("err.txt"));
    EXPECT_NE(slurp(path("err.txt")).find("shot saved to " + saved[0].string()), std::string::npos);
    ASSERT_EQ(count(recorded.out, "event GoalDetermine.EventFinishShoot"), 2u) << recorded.out;

    Outcome shot = run("--replay " + saved[0].string() + " --trace");
    ASSERT_EQ(shot.code, 0);
    const std::vector<std::string> all = lines(recorded.out), turn = lines(shot.out);
    // The turn opens where the session set up its second turn, and shows one kick and its result.
    ASSERT_FALSE(turn.empty());
    EXPECT_EQ(count(shot.out, "event Shoot.EventShoot"), 1u) << shot.out;
    EXPECT_EQ(count(shot.out, "event GoalDetermine.EventFinishShoot"), 1u) << shot.out;
    EXPECT_EQ(count(shot.out, "ui click SaveShot/Save"), 0u) << "the press is not part of the turn";
    auto start = std::find(all.begin(), all.end(), turn.front());
    ASSERT_NE(start, all.end()) << turn.front();
    ASSERT_GE(size_t(all.end() - start), turn.size());
    EXPECT_TRUE(std::equal(turn.begin(), turn.end(), start)) << shot.out;
    EXPECT_GT(start - all.begin(), 0) << "the first turn runs unseen";
    const auto result = std::find_if(start, all.end(), [](const std::string& l) {
        return l.find("event GoalDetermine.EventFinishShoot") != std::string::npos;
    });
    ASSERT_NE(result, all.end());
    EXPECT_NE(std::find(turn.begin(), turn.end(), *result), turn.end()) << *result;

    // A replay of the whole session presses the button as the player did, and saves nothing more.
    Outcome again = run("--replay " + path("session.json") + " --trace");
    ASSERT_EQ(again.code, 0);
    EXPECT_EQ(again.out, recorded.out);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shots), {}), 1);
}

} // namespace
