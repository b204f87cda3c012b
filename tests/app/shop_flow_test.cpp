// The shop as a player with coins meets it through the executable: a fresh install starts at the
// loading screen, buys and selects a kicker, a goalkeeper, a stadium and a ball with clicks, goes on
// with the next button to the modes and into a practice match, which says what it shows; the store
// file, read with SQLite, holds what was bought and chosen and the coins left.

#include "../support/RunTopbin.h"
#include "../support/Sql.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using topbin::test::storedValue;
using topbin::test::topbin;

class ShopFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "topbin-shop-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string dir_;
};

TEST_F(ShopFlowTest, CoinsBuyAKickerKeeperStadiumAndBallThatTheNextMatchShows) {
    const std::string prefs = dir_ + "/prefs.db", timeline = dir_ + "/shop.json";
    ASSERT_EQ(topbin("--prefs " + prefs + " prefs set score 5000").code, 0);
    const std::string s = "Menu/Shop/Sections/Section";
    // The menu comes 3 s after the start; practice starts its match 7 s after its button.
    const char* clicks[] = {"Menu/TryYourLuck/Card/Later", "Menu/BottomBar/Shop",
                            // kicker 2
                            "Menu/Shop/Sections/Section0/Right", "Menu/Shop/Sections/Section0/Right",
                            "Menu/Shop/Sections/Section0/Buy", "Menu/Shop/Sections/Section0/Select",
                            // goalkeeper 1
                            "Menu/Shop/Tabs/Keepers", "Menu/Shop/Sections/Section1/Right",
                            "Menu/Shop/Sections/Section1/Buy", "Menu/Shop/Sections/Section1/Select",
                            // stadium 3, left from the first
                            "Menu/Shop/Tabs/Stadiums", "Menu/Shop/Sections/Section2/Left",
                            "Menu/Shop/Sections/Section2/Buy", "Menu/Shop/Sections/Section2/Select",
                            // ball 2
                            "Menu/Shop/Tabs/Balls", "Menu/Shop/Sections/Section3/Right",
                            "Menu/Shop/Sections/Section3/Right", "Menu/Shop/Sections/Section3/Buy",
                            "Menu/Shop/Sections/Section3/Select",
                            // past the last section to the modes
                            "Menu/Shop/Next", "Menu/Modes/Grid/Practice"};
    std::string t = "[";
    double at = 4.0;
    for (const char* c : clicks) {
        char buf[200];
        std::snprintf(buf, sizeof buf, R"(%s{"t": %.2f, "click": "%s"})", at > 4.0 ? ",\n" : "", at, c);
        t += buf;
        at += 0.25;
    }
    std::ofstream(timeline) << t << "]\n";
    const double practice = at - 0.25;

    auto r = topbin("--headless --prefs " + prefs + " --input " + timeline + " --trace --seconds " +
                        std::to_string(practice + 8.5),
                    dir_ + "/err");
    ASSERT_EQ(r.code, 0) << r.err.substr(0, 2000);
    auto has = [&](const std::string& line) { return r.out.find(line) != std::string::npos; };
    auto said = [&](const std::string& line) { return has(line) || r.err.find(line) != std::string::npos; };
    EXPECT_FALSE(said("cannot click")) << r.out;
    EXPECT_TRUE(has(" ui click Menu/Modes/Grid/Practice")) << "the next button led to the modes";
    EXPECT_TRUE(has(" scene 2 GamePlay"));
    EXPECT_TRUE(said("Player 2"));
    EXPECT_TRUE(said("Stadium 3"));
    EXPECT_TRUE(said("Ball 2"));
    EXPECT_TRUE(said("Ball Selected 2")) << "the match plays with the chosen ball";

    const std::pair<const char*, const char*> stored[] = {
        {"player_unlock2", "2"}, {"character_unlock1", "1"}, {"stadium_unlock3", "3"}, {"ball_unlock2", "2"},
        {"player", "2"},         {"character", "1"},         {"stadium", "3"},         {"ball", "2"},
        {"score", "2050"}, // 5000 - 250 - 400 - 2000 - 300
    };
    for (const auto& [key, value] : stored)
        EXPECT_EQ(storedValue(prefs, key), value) << key;
}

} // namespace
