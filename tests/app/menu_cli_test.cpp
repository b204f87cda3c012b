// The menu as a player meets it through the executable: a fresh install from the loading screen
// to a career match, read back from the store file with SQLite, and the quit button.

#include "../support/RunTopbin.h"
#include "../support/Sql.h"
#include "../support/TempDirTest.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

using topbin::test::Outcome;
using topbin::test::slurp;
using topbin::test::storedValue;
using topbin::test::topbin;

class MenuCliTest : public topbin::test::TempDirTest {};

TEST_F(MenuCliTest, AFreshInstallGoesFromTheLoadingScreenThroughTheMenuToLevelZero) {
    const std::string db = path("prefs.db");
    Outcome r = topbin("--headless --prefs " + db +
                           " --seconds 13 --trace --input " TOPBIN_FIXTURE_DIR "/input/menu_first_run.json",
                       path("err.txt"));
    ASSERT_EQ(r.code, 0) << slurp(path("err.txt"));
    auto at = [&](const std::string& line) { return r.out.find(line); };
    // The menu after the loading screen's 3 s, the match 7 s after the level's press.
    EXPECT_NE(at("t=3.017 scene 1 MainMenu"), std::string::npos) << r.out;
    EXPECT_NE(at("t=4.600 ui click Menu/Levels/Scroll/Content/Level0"), std::string::npos) << r.out;
    EXPECT_NE(at("t=11.600 scene 2 GamePlay"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("cannot click"), std::string::npos) << r.out;
    const std::pair<const char*, const char*> expected[] = {
        {"startgame", "1"}, {"chance", "1"}, {"mode", "kickoff"}, {"levelselected", "0"},
        {"target", "3"},    {"shots", "6"},  {"rank", "-"},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(storedValue(db, key), value) << key;
}

TEST_F(MenuCliTest, EscOnTheMainPanelAsksAndYesQuits) {
    const std::string db = path("prefs.db");
    ASSERT_EQ(topbin("--prefs " + db + " prefs set startgame 1").code, 0);
    Outcome r = topbin("--headless --prefs " + db +
                           " --scene MainMenu --seconds 30 --trace --input " TOPBIN_FIXTURE_DIR
                           "/input/menu_quit.json",
                       path("err.txt"));
    ASSERT_EQ(r.code, 0) << slurp(path("err.txt"));
    EXPECT_NE(r.out.find("ui click Menu/Quit/Card/Yes"), std::string::npos) << r.out;
    // The run ends with the frame of the press, long before its 30 s.
    const size_t last = r.out.rfind("t=");
    ASSERT_NE(last, std::string::npos);
    EXPECT_LT(std::stod(r.out.substr(last + 2)), 1.0) << r.out.substr(last);
}

} // namespace
