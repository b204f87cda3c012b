// The balance lab and the soak as a user runs them: refused command lines, the table and the
// picture of a small run (the same whichever worker ran a cell), the table's two facts over 100
// shots a cell, and a short checked soak.

#include "../support/RunTopbin.h"
#include "../support/TempDirTest.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using topbin::test::Outcome;
using topbin::test::slurp;
using topbin::test::topbin;

class AutoplayCliTest : public topbin::test::TempDirTest {};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

TEST_F(AutoplayCliTest, BadLabCommandLinesAreOneLineErrorsWithExitCode2AndMakeNoFolder) {
    const std::string report = " --report " + path("out");
    const std::string cases[] = {
        "--headless --autoplay 0" + report,
        "--headless --autoplay many" + report,
        "--headless --autoplay 1000001" + report,
        "--headless --autoplay" + report,
        "--autoplay 5" + report,
        "--headless --autoplay 5",
        "--headless --autoplay 5 --report ''",
        "--headless" + report,
        "--headless --soak",
        "--headless --jobs 4",
        "--headless --autoplay 5 --jobs 0" + report,
        "--headless --autoplay 5 --jobs 2x" + report,
        "--headless --autoplay 5 --curve 1.5" + report,
        "--headless --autoplay 5 --curve -0.1" + report,
        "--headless --autoplay 5 --curve nan" + report,
        "--headless --autoplay 5 --scene GamePlay" + report,
        "--headless --autoplay 5 --mode kickoff" + report,
        "--headless --autoplay 5 --frames 10" + report,
    };
    for (const std::string& c : cases) {
        SCOPED_TRACE(c);
        Outcome r = topbin(c, path("err.txt"));
        EXPECT_EQ(r.code, 2);
        const std::string msg = slurp(path("err.txt"));
        EXPECT_EQ(std::count(msg.begin(), msg.end(), '\n'), 1) << msg;
        EXPECT_EQ(msg.rfind("topbin: ", 0), 0u) << msg;
        EXPECT_FALSE(std::filesystem::exists(path("out")));
    }
}

TEST_F(AutoplayCliTest, AReportFolderThatCannotBeMadeIsExitCode1) {
    std::ofstream(path("file")) << "in the way";
    Outcome r = topbin("--headless --autoplay 1 --report " + path("file"), path("err.txt"));
    EXPECT_EQ(r.code, 1);
    const std::string msg = slurp(path("err.txt"));
    EXPECT_EQ(msg, "topbin: cannot make the report folder '" + path("file") + "'\n");
}

// Every cell's shots add up, the picture decodes, no progress line reaches a file, and a cell
// does not depend on which worker ran it or after which other cell.
TEST_F(AutoplayCliTest, ASmallLabWritesTheTableAndThePictureTheSameOnAnyNumberOfWorkers) {
    Outcome four = topbin("--headless --autoplay 2 --jobs 4 --seed 7 --report " + path("a"), path("err.txt"));
    ASSERT_EQ(four.code, 0) << slurp(path("err.txt"));
    EXPECT_EQ(slurp(path("err.txt")).find('\r'), std::string::npos) << "a progress line went to a file";
    EXPECT_NE(
        four.out.find("balance lab: 104 shots (2 per cell, 52 cells, seed 7, curve level = difficulty)"),
        std::string::npos)
        << four.out;
    const std::string csv = slurp(path("a/balance.csv"));
    const std::vector<std::string> rows = lines(csv);
    ASSERT_EQ(rows.size(), 53u) << csv;
    EXPECT_EQ(rows[0], "level,difficulty,shots,goals,saves,misses,post_hits,mean_flight_s");
    const char* difficulties[] = {"0", "0.4", "0.8", "1"};
    for (size_t i = 1; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i]);
        int level = -1, shots = 0, goals = 0, saves = 0, misses = 0, posts = 0;
        char difficulty[8] = {};
        double flight = 0;
        ASSERT_EQ(std::sscanf(rows[i].c_str(), "%d,%7[^,],%d,%d,%d,%d,%d,%lf", &level, difficulty, &shots,
                              &goals, &saves, &misses, &posts, &flight),
                  8);
        EXPECT_EQ(level, int(i - 1) / 4);
        EXPECT_STREQ(difficulty, difficulties[(i - 1) % 4]);
        EXPECT_EQ(shots, 2);
        EXPECT_EQ(goals + saves + misses, 2);
        EXPECT_LE(posts, 2);
        EXPECT_GT(flight, 0.3); // 16.5 to 35 m at 18 to 30 m/s
        EXPECT_LT(flight, 2.5);
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* png = stbi_load(path("a/endpoints.png").c_str(), &w, &h, &channels, 4);
    ASSERT_NE(png, nullptr);
    stbi_image_free(png);
    EXPECT_GT(w, 800);
    EXPECT_GT(h, 800);

    Outcome two = topbin("--headless --autoplay 2 --jobs 2 --seed 7 --report " + path("b"));
    ASSERT_EQ(two.code, 0);
    EXPECT_EQ(slurp(path("b/balance.csv")), csv);
}

// The automatic shooter against the automatic keeper, 100 shots a cell, as a duel's shooter levels
// shoot (curve level = difficulty): at every difficulty the save rate rises clearly from level 0 to
// 12, and difficulty 1 scores more than difficulty 0 against every keeper. Fewer shots a cell do
// not show it: from level 7 on difficulty 1 beats difficulty 0 by 5 to 10 points, within one
// cell's noise at 20 to 50 shots.
TEST_F(AutoplayCliTest, TheSaveRateRisesWithTheLevelAndTheHardestShooterScoresMost) {
    // Every core: 5200 shots take a while under a sanitizer.
    Outcome r = topbin("--headless --autoplay 100 --report " + path("lab"), path("err.txt"));
    ASSERT_EQ(r.code, 0) << slurp(path("err.txt"));
    EXPECT_NE(r.out.find("curve level = difficulty"), std::string::npos) << r.out;
    ASSERT_EQ(lines(slurp(path("lab/balance.csv"))).size(), 53u);
    std::vector<std::string> problems;
    for (const std::string& line : lines(r.out))
        if (line.rfind("balance: ", 0) == 0) problems.push_back(line);
    EXPECT_TRUE(problems.empty()) << r.out;
}

// A short soak: the automatic reset brings every turn, every shot gets its result, no ball goes
// through a body, and memory and objects stay where they were after the warm-up.
TEST_F(AutoplayCliTest, AShortSoakPassesItsChecks) {
    Outcome r = topbin("--headless --autoplay 200 --soak --report " + path("soak"), path("err.txt"));
    EXPECT_EQ(r.code, 0) << r.out << slurp(path("err.txt"));
    EXPECT_NE(
        r.out.find("soak: 0 shots without a result, 0 results without a new turn, 0 balls through a body"),
        std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("(flat)"), std::string::npos) << r.out;
    const std::vector<std::string> samples = lines(slurp(path("soak/soak.csv")));
    ASSERT_GE(samples.size(), 3u);
    EXPECT_EQ(samples[0], "shot,rss_kb,objects");
    EXPECT_EQ(samples.back().rfind("200,", 0), 0u);
}

} // namespace
