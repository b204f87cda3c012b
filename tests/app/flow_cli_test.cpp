// The command line of the scene flow: the start at the loading screen, --offline and --online,
// --list-ui, the trace's scene and press lines, and click names checked when the timeline is read.

#include "../support/RunTopbin.h"
#include "../support/TempDirTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using topbin::test::Outcome;
using topbin::test::topbin;

class FlowCli : public topbin::test::TempDirTest {
protected:
    std::string file(const std::string& name, const std::string& text) const {
        std::string p = (dir / name).string();
        std::ofstream(p) << text;
        return p;
    }
    static bool has(const std::string& out, const std::string& line) {
        return out.find(line + "\n") != std::string::npos;
    }
};

TEST_F(FlowCli, TheGameStartsAtTheLoadingScreenAndListsItsUi) {
    Outcome online = topbin("--headless --list-ui --trace");
    ASSERT_EQ(online.code, 0);
    EXPECT_EQ(online.out.rfind("t=0.000 scene 0 Loading\n", 0), 0u) << online.out;
    EXPECT_TRUE(has(online.out, "LoadingPanel/Title label shown -")) << online.out;
    EXPECT_TRUE(has(online.out, "LoadingPanel/Bar/Fill panel shown -")) << online.out;
    EXPECT_TRUE(has(online.out, "ConnectionPanel/Card/Message label hidden -")) << online.out;

    // After the first frame the gate has shown the panel.
    Outcome offline = topbin("--headless --offline --list-ui");
    ASSERT_EQ(offline.code, 0);
    EXPECT_TRUE(has(offline.out, "ConnectionPanel/Card/Message label shown -")) << offline.out;
    EXPECT_TRUE(has(offline.out, "LoadingPanel/Title label shown -")) << offline.out;
    // Every line is path, kind, shown or hidden, binding.
    for (size_t at = 0, end; (end = offline.out.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string line = offline.out.substr(at, end - at);
        EXPECT_GE(std::count(line.begin(), line.end(), ' '), 3) << line;
    }
}

TEST_F(FlowCli, OfflineTheLoadingScreenWaitsAndTheLogSaysWhy) {
    const std::string log = (dir / "log").string();
    Outcome r = topbin("--headless --offline --trace --seconds 6", log);
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.out.find("scene 1"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("Error. Check internet connection!"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Internet Connection is enabled"), std::string::npos) << r.err;
    EXPECT_EQ(topbin("--headless --online --offline --seconds 0.1").code, 0) << "the last one given counts";
}

TEST_F(FlowCli, PressesAreTracedAndClickNamesAreCheckedWhenTheTimelineIsRead) {
    const std::string pause = file("pause.json", R"([{"t": 0.5, "click": "Scoreboard/TopBar/Pause"}])");
    Outcome r = topbin("--headless --scene GamePlay --mode practice --seconds 1 --trace --input " + pause);
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.out.rfind("t=0.000 scene 2 GamePlay\n", 0), 0u) << r.out;
    EXPECT_TRUE(has(r.out, "t=0.500 ui click Scoreboard/TopBar/Pause")) << r.out;

    // A misspelt name anywhere in the path stops the run before it starts.
    const std::string err = (dir / "err").string();
    for (const char* path : {"Scoreboard/TopBar/Pase", "Scorebord/TopBar/Pause"}) {
        SCOPED_TRACE(path);
        const std::string bad = file(
            "bad.json", std::string(R"([{"t": 0.1, "key": "F1"}, {"t": 0.5, "click": ")") + path + R"("}])");
        Outcome refused = topbin("--headless --scene GamePlay --trace --input " + bad, err);
        EXPECT_EQ(refused.code, 2);
        EXPECT_EQ(refused.out, "") << "nothing ran";
        EXPECT_EQ(
            refused.err.rfind("topbin: " + bad + ": /1/click: no object in the game's scenes is named", 0),
            0u)
            << refused.err;
        EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
    }

    // A name of another scene passes the check; pressed where it is not, it is logged, not fatal.
    const std::string elsewhere = file("elsewhere.json", R"([{"t": 0.2, "click": "LoadingPanel/Title"}])");
    Outcome later = topbin("--headless --scene GamePlay --seconds 0.5 --input " + elsewhere, err);
    EXPECT_EQ(later.code, 0);
    EXPECT_NE(later.err.find("cannot click \"LoadingPanel/Title\""), std::string::npos) << later.err;
}

} // namespace
