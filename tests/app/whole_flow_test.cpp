// The whole game as a newcomer meets it, through the real scenes and the real executable: a fresh
// install starts at the loading screen, the menu's buttons lead to career level 0, three kicks
// win it, the won panel's button goes back to the menu, and the store file holds the next level
// open and the coins paid, read with SQLite as any other program would read it.

#include "../support/RunTopbin.h"
#include "../support/Sql.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using topbin::test::storedValue;
using topbin::test::topbin;

std::string click(double t, const char* path) {
    char buf[200];
    std::snprintf(buf, sizeof buf, R"({"t": %.2f, "click": "%s"})", t, path);
    return buf;
}

// A flick from low on the screen to (x, y), at 540x960.
std::string flick(double t, float x, float y) {
    char buf[400];
    std::snprintf(buf, sizeof buf,
                  R"({"t": %.2f, "pointer": "down", "x": 270, "y": 120}, )"
                  R"({"t": %.2f, "pointer": "move", "x": %.1f, "y": %.1f}, )"
                  R"({"t": %.2f, "pointer": "move", "x": %.1f, "y": %.1f}, )"
                  R"({"t": %.2f, "pointer": "up", "x": %.1f, "y": %.1f})",
                  t, t + 0.03, 270 + (x - 270) * 0.4f, 120 + (y - 120) * 0.4f, t + 0.06,
                  270 + (x - 270) * 0.8f, 120 + (y - 120) * 0.8f, t + 0.1, x, y);
    return buf;
}

class WholeFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "topbin-flow-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string dir_;
};

TEST_F(WholeFlowTest, AFreshInstallPlaysCareerLevelZeroFromTheMenuWinsItAndComesBackWithLevelOneOpen) {
    const std::string prefs = dir_ + "/prefs.db", timeline = dir_ + "/play.json";
    // The loading screen hands over after 3 s; the menu starts a match 7 s after the level is picked.
    std::string t = "[";
    t += click(4.0, "Menu/TryYourLuck/Card/Later") + ",\n"; // the first-run invitation to spin
    t += click(4.5, "Menu/Main/Play") + ",\n";
    t += click(5.0, "Menu/Modes/Grid/Kickoff") + ",\n";
    t += click(5.5, "Menu/Levels/Scroll/Content/Level0") + ",\n";
    t += click(14.0, "MatchPanels/Hud/Start/Play") + ",\n";
    t += flick(15.0, 190, 535) + ",\n";
    t += flick(20.0, 390, 540) + ",\n";
    t += flick(25.0, 350, 520) + ",\n";
    t += click(29.0, "MatchPanels/Modals/Complete/Card/Menu") + "]\n";
    std::ofstream(timeline) << t;

    auto r = topbin("--headless --prefs " + prefs + " --input " + timeline + " --trace --seconds 32",
                    dir_ + "/err");
    ASSERT_EQ(r.code, 0) << r.err.substr(0, 2000);
    auto has = [&](const std::string& line) { return r.out.find(line) != std::string::npos; };
    EXPECT_TRUE(has(" scene 0 Loading")) << "a fresh start opens on the loading screen";
    EXPECT_TRUE(has(" scene 1 MainMenu"));
    EXPECT_TRUE(has(" ui click Menu/Levels/Scroll/Content/Level0"));
    EXPECT_TRUE(has(" scene 2 GamePlay"));
    EXPECT_TRUE(has(" ui click MatchPanels/Modals/Complete/Card/Menu")) << "the won panel was up";
    const size_t back = r.out.rfind(" scene 1 MainMenu");
    EXPECT_GT(back, r.out.find(" scene 2 GamePlay")) << "back in the menu after the match";

    EXPECT_EQ(storedValue(prefs, "mode"), "kickoff");
    EXPECT_EQ(storedValue(prefs, "levelselected"), "0");
    EXPECT_EQ(storedValue(prefs, "level_unlock"), "1") << "level 1 is open";
    EXPECT_EQ(storedValue(prefs, "currentscore"), "60");
    EXPECT_EQ(storedValue(prefs, "score"), "60") << "three goals' coins paid";
    EXPECT_EQ(storedValue(prefs, "levelselectedstar0"), "0");
    EXPECT_EQ(storedValue(prefs, "gameplay"), "1") << "the first match has been played";
    EXPECT_EQ(storedValue(prefs, "cash"), "-") << "a won level adds nothing to cash";
}

} // namespace
