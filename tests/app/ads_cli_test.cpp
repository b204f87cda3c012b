// A rewarded advert through the executable, as a player's clicks reach it: the wheel's advert
// button, the house advert on screen, its close button; the chance is in the store afterwards
// only for an advert watched to the end. --adservice sets how the services behave.

#include "../support/RunTopbin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using topbin::test::Outcome;
using topbin::test::topbin;

TEST(AdsCli, AWheelChanceComesFromAnAdvertWatchedToTheEndOnly) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("topbin_ads_cli_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string service = (dir / "service.json").string();
    std::ofstream(service)
        << R"({"latency": [0.1, 0.2], "fillRate": 1, "errorRate": 0, "rewardedSeconds": 2})";
    struct Case {
        const char* name;
        double closeAt; // the advert opens at 1.5 s
        const char* chance;
    } cases[] = {{"watched", 4.0, "1"}, {"closed early", 2.0, "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string prefs = (dir / (std::string(c.chance) + ".db")).string();
        std::filesystem::remove(prefs);
        ASSERT_EQ(topbin("--prefs " + prefs + " prefs set startgame 1").code, 0);
        const std::string input = (dir / "input.json").string();
        std::ofstream(input) << R"([{"t": 1.0, "click": "Menu/BottomBar/Wheel"},)"
                             << R"({"t": 1.5, "click": "Menu/FortuneWheel/Card/Chance"},)"
                             << R"({"t": )" << c.closeAt << R"(, "click": "HouseAdvert/Screen/Close"}])";
        const std::string log = (dir / "log").string();
        Outcome r = topbin("--headless --scene MainMenu --prefs " + prefs + " --adservice " + service +
                               " --input " + input + " --seconds 5 --trace",
                           log);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.out.find("ui click HouseAdvert/Screen/Close"), std::string::npos) << r.out;
        EXPECT_EQ(topbin("--prefs " + prefs + " prefs get chance").out, std::string(c.chance) + "\n");
    }
    // A wrong settings file stops the run in one line.
    std::ofstream(service) << R"({"fillRate": 2})";
    Outcome bad = topbin("--headless --adservice " + service + " --frames 1", (dir / "err").string());
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("/fillRate: expected a share from 0 to 1"), std::string::npos) << bad.err;
    std::filesystem::remove_all(dir);
}

} // namespace
