// The topbin executable as a user runs it: exit codes, one-line errors, nothing written on a
// bad command line, a judged shot in the trace, and the same trace for the same seed and input.

#include "../support/RunTopbin.h"
#include "../support/TempDirTest.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace {

using topbin::test::Outcome;
using topbin::test::slurp;
using topbin::test::topbin;

// The tests name their scratch files through path() and start the program through topbin(), whose
// optional second argument is the file that receives stderr.
class CliTest : public topbin::test::TempDirTest {};

// Runs three groups of refused commands against one store, then lists that store to prove that
// none of them left a value behind.
TEST_F(CliTest, BadCommandLinesAreOneLineErrorsWithExitCode2AndWriteNothing) {
    std::ofstream(path("bad.json")) << R"([{"t": 0.1, "pointer": "press", "x": 1, "y": 2}])";
    // Not valid JSON at all, unlike bad.json, which parses and has to be refused for what it says.
    std::ofstream(path("broken.json")) << "[{";
    // The same store goes in front of every command here, including the "prefs set" ones, so the
    // listing at the end would show a write by any of them.
    const std::string prefs = "--prefs " + path("p.db") + " ";
    // The quoted scene name holds a real newline and an escape character, so a message that echoed
    // it raw would fail the one-line check below. 99999999999 is a well-formed number but does not
    // fit in 32 bits.
    const char* cases[] = {
        "--headless --bogus",
        "--headless --scene NoSuchScene",
        "--headless --scene 99",
        "--headless --mode football",
        "--headless --frames many",
        "--headless --window 540",
        "--headless --seed -1",
        "--headless --seconds",
        "--headless --fps -1",
        "--headless --fps fast",
        "--headless --input /no/such/file.json",
        "--headless --input " TOPBIN_FIXTURE_DIR "/input/hostile/number_overflow.json",
        "--headless --seconds 1e10",
        "--headless --scene 'a\nb\x1b[2J'",
        "prefs get",
        "prefs set score lots",
        "prefs set score 99999999999",
        "prefs set mode football",
    };
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        std::string err = path("err.txt");
        Outcome r = topbin(prefs + c, err);
        EXPECT_EQ(r.code, 2);
        std::string msg = slurp(err);
        // Exactly one newline means one complete line: a missing message gives 0 and a usage text
        // after the error gives more.
        EXPECT_EQ(std::count(msg.begin(), msg.end(), '\n'), 1) << msg;
        // rfind() with position 0 can match only at the start, so this is a "starts with" test.
        EXPECT_EQ(msg.rfind("topbin: ", 0), 0u) << msg;
    }
    for (const char* file : {"bad.json", "broken.json"}) {
        SCOPED_TRACE(file);
        Outcome r = topbin(prefs + "--headless --mode kickoff --input " + path(file), path("err.txt"));
        EXPECT_EQ(r.code, 2);
    }
    // A bad click or key entry names the file and the JSON path of the fault, on one line.
    const std::pair<const char*, const char*> entries[] = {
        {R"([{"t": 0.1, "click": ""}])", "/0/click: \"click\" must be the path of a UI element"},
        {R"([{"t": 0.1, "key": "F1"}, {"t": 0.2, "key": "Esc"}])", "/1/key: no key named \"Esc\""},
        {R"([{"t": 0.1, "key": "F1", "x": 3}])", "/0/x: \"x\" belongs to pointer and wheel events only"},
    };
    // Each pair is an input file's text and the start of the complaint expected for it. The number
    // in the JSON path counts entries from zero, so "/1/key" is the key of the second entry.
    for (auto [json, error] : entries) {
        SCOPED_TRACE(json);
        std::ofstream(path("entry.json")) << json;
        Outcome r =
            topbin(prefs + "--headless --mode kickoff --input " + path("entry.json"), path("err.txt"));
        EXPECT_EQ(r.code, 2);
        std::string msg = slurp(path("err.txt"));
        // Only the beginning is compared, so the message may go on after the expected words, but
        // the file name and the JSON path must come first.
        EXPECT_EQ(msg.rfind("topbin: " + path("entry.json") + ": " + error, 0), 0u) << msg;
        EXPECT_EQ(std::count(msg.begin(), msg.end(), '\n'), 1) << msg;
    }
    // Nothing was written: the store is empty (or was never created).
    Outcome list = topbin(prefs + "prefs list");
    // An exit code of 0 is needed as well, since a listing that failed would also leave stdout
    // empty.
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.out, "");
}

// Each command is a run of its own, so a value that is read back must have gone through the file
// and not through memory.
TEST_F(CliTest, PrefsSetGetList) {
    const std::string prefs = "--prefs " + path("p.db") + " ";
    EXPECT_EQ(topbin(prefs + "prefs set score 250").code, 0);
    EXPECT_EQ(topbin(prefs + "prefs set mode penalty").code, 0);
    EXPECT_EQ(topbin(prefs + "prefs get score").out, "250\n");
    EXPECT_EQ(topbin(prefs + "prefs get mode").out, "penalty\n");
    // Reading a key that was never set prints 0.
    EXPECT_EQ(topbin(prefs + "prefs get never_written").out, "0\n");
    // The listing is sorted by key: mode comes first although score was set first. Text is quoted
    // and numbers are bare.
    EXPECT_EQ(topbin(prefs + "prefs list").out, "mode = \"penalty\"\nscore = 250\n");
    struct stat st {};
    ASSERT_EQ(stat(path("p.db").c_str(), &st), 0);
    // The mask drops the file type bits from st_mode. What is left must be read and write for the
    // owner and nothing for anyone else.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Three runs of one recorded swipe: two with equal arguments must give equal output, and a third
// that differs only in its seed must not.
TEST_F(CliTest, AScriptedSwipeIsJudgedAndTheTraceRepeats) {
    std::string input = std::string(TOPBIN_FIXTURE_DIR) + "/input/swipe.json";
    std::string args =
        "--headless --scene GamePlay --mode practice --seed 7 --seconds 5 --trace --input " + input;
    Outcome a = topbin(args);
    Outcome b = topbin(args);
    ASSERT_EQ(a.code, 0);
    // The kick and the verdict are checked before the comparison, because two traces in which
    // nothing happened would be equal too.
    EXPECT_NE(a.out.find("event Shoot.EventShoot"), std::string::npos) << a.out;
    EXPECT_NE(a.out.find("event GoalDetermine.EventFinishShoot"), std::string::npos) << a.out;
    EXPECT_EQ(a.out, b.out) << "same seed and input, same trace";
    Outcome c =
        topbin("--headless --scene GamePlay --mode practice --seed 8 --seconds 5 --trace --input " + input);
    EXPECT_NE(a.out, c.out) << "another seed puts the first ball elsewhere";
}

// A pointer flung far off the screen while the ball flies: the shot still ends, and the next
// swipe is a shot of its own.
TEST_F(CliTest, APointerFarOffTheScreenInFlightStillEndsTheTurn) {
    std::string input = std::string(TOPBIN_FIXTURE_DIR) + "/input/hostile/far_pointer_in_flight.json";
    Outcome r = topbin("--headless --scene GamePlay --mode practice --seconds 10 --trace --input " + input);
    ASSERT_EQ(r.code, 0);
    // Counts the places where the text occurs, moving on by one character after each find.
    auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = r.out.find(what); at != std::string::npos; at = r.out.find(what, at + 1))
            ++n;
        return n;
    };
    // Two kicks and two verdicts: the far pointer neither swallowed the second swipe nor left a
    // shot without its end.
    EXPECT_EQ(count("event Shoot.EventShoot"), 2u) << r.out;
    EXPECT_EQ(count("event GoalDetermine.EventFinishShoot"), 2u) << r.out;
}

// The script first clicks a button in a panel that is still inactive and presses it again once F1
// has opened the panels. The run has to report the first click and carry on to the second.
TEST_F(CliTest, AScriptedClickPressesTheScenesButtonsAndAHiddenOneIsALoggedError) {
    std::string input = std::string(TOPBIN_FIXTURE_DIR) + "/input/keeper_panels.json";
    Outcome r = topbin("--headless --scene GamePlay --mode practice --seconds 2 --trace --input " + input,
                       path("err.txt"));
    // A click on a hidden element is logged but does not fail the run.
    ASSERT_EQ(r.code, 0);
    // The trace and the log are searched as one text, so it does not matter which stream carries
    // the message.
    const std::string all = r.out + slurp(path("err.txt"));
    EXPECT_NE(all.find(input +
                       ": /0/click: cannot click \"KeeperPanels/Panels/Box/BeKeeper\" at t=0.5: it is "
                       "hidden (KeeperPanels/Panels is inactive)"),
              std::string::npos)
        << all;
    // The press at 0.8, after F1 showed the panels, is the one that hands the goal to the player.
    const size_t off = r.out.find("event GoalKeeperHorizontalFly.EventChangeIsAIControl false");
    // Has to stop the test on failure, because the next check searches backwards from this
    // position.
    ASSERT_NE(off, std::string::npos) << r.out;
    // Both searches run backwards from the event. They agree only if the nearest time stamp before
    // it starts with "t=0.8", which ties the change of control to the second click and not to the
    // one at 0.5.
    EXPECT_EQ(r.out.rfind("t=0.8", off), r.out.rfind("t=", off)) << r.out.substr(off - 40, 120);
}

// The log and the screenshot: a write that fails is exit code 1 and one line saying why; a refused
// command line writes nothing; new files are 0644 under the usual umask.
TEST_F(CliTest, TheLogAndTheScreenshotAreWrittenWholeOrTheRunFails) {
    // The child process inherits this mask, so a file created with 0666 ends up as 0644 whatever
    // the mask of the calling shell. The old mask is put back at the end, as it belongs to the
    // whole test process.
    const mode_t oldMask = umask(022);
    struct Case {
        const char* name;
        std::string args;
        int code;
        std::string error; ///< the start of stderr's last line
    };
    const std::string headless = "--headless --scene GamePlay --mode practice --seconds 0.2 ";
    // /dev/full is a Linux device that opens normally and fails writes with "No space left on
    // device", so that fault shows up during the run and gives 1. A folder or an unknown mode or
    // scene is refused with 2.
    const Case cases[] = {
        {"log on a full disk", headless + "--log /dev/full", 1,
         "topbin: cannot write the log file '/dev/full': No space left on device"},
        {"log in a new file", headless + "--log " + path("new.log"), 0, ""},
        {"log in a folder", headless + "--log " + dir.string(), 2, "topbin: cannot write the log file"},
        {"refused mode", "--headless --mode football --log " + path("refused.log"), 2,
         "topbin: unknown mode"},
        {"refused scene", "--headless --scene Nowhere --log " + path("refused.log"), 2,
         "topbin: unknown scene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome r = topbin(c.args, path("err.txt"));
        EXPECT_EQ(r.code, c.code);
        std::string err = slurp(path("err.txt"));
        // The reason is the last line, after the game's own log lines.
        const size_t lastLine = err.size() < 2 ? 0 : err.rfind('\n', err.size() - 2) + 1;
        // lastLine is found by searching back from before the final newline: in "a\nb\n" the
        // search starts at index 2, finds the newline at 1 and gives 2. With a single line nothing
        // is found, and npos + 1 wraps to 0. An empty expected error skips the check.
        if (!c.error.empty()) {
            EXPECT_EQ(err.rfind(c.error), lastLine) << err;
        }
    }
    // Both refused cases name this file, so it would exist if either had opened its log before
    // checking the rest of the command line.
    EXPECT_FALSE(std::filesystem::exists(path("refused.log"))) << "a refused run writes nothing";
    struct stat st {};
    ASSERT_EQ(stat(path("new.log").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    // A line from the game itself shows that the log was filled and not merely created.
    EXPECT_NE(slurp(path("new.log")).find("we have reset ball position\n"), std::string::npos);
    umask(oldMask);
}

TEST_F(CliTest, AScreenshotReplacesAFileWholeAndAFailedOneIsExitCode1) {
    // The child process inherits these settings, which let SDL open a window without a display and
    // play sound without a device. The runs below leave out --headless because a screenshot needs
    // a rendered picture.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::ofstream(path("old.png")) << "not a picture yet";
    Outcome probe = topbin("--frames 2 --screenshot " + path("old.png"), path("err.txt"));
    // Exit code 2 with the old file untouched is taken to mean that no window could be opened, and
    // the test is skipped. Code 2 with a changed file goes on and fails at the next check.
    if (probe.code == 2 && slurp(path("old.png")) == "not a picture yet") {
        unsetenv("SDL_VIDEODRIVER");
        GTEST_SKIP() << "no window can be opened here: " << slurp(path("err.txt"));
    }
    EXPECT_EQ(probe.code, 0) << slurp(path("err.txt"));
    // A PNG file starts with the byte 0x89 followed by the letters "PNG", hence the three
    // characters from index 1.
    EXPECT_EQ(slurp(path("old.png")).substr(1, 3), "PNG") << "the existing file was replaced by the picture";
    Outcome full = topbin("--frames 2 --screenshot /dev/full", path("err.txt"));
    EXPECT_EQ(full.code, 1);
    EXPECT_NE(slurp(path("err.txt")).find("cannot write the screenshot '/dev/full': No space left on device"),
              std::string::npos)
        << slurp(path("err.txt"));
    std::filesystem::create_directory(path("folder.png"));
    Outcome folder = topbin("--frames 2 --screenshot " + path("folder.png"), path("err.txt"));
    // A folder is a bad argument and gives 2, while the full disk above is a failed write and
    // gives 1.
    EXPECT_EQ(folder.code, 2);
    // The whole of stderr is compared, so not even a log line may come before the message.
    EXPECT_EQ(slurp(path("err.txt")),
              "topbin: cannot write the screenshot '" + path("folder.png") + "': it is a folder\n");
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
}

// SQLite's integrity report runs over several lines; what the player reads of it is one.
TEST_F(CliTest, ADamagedStoresReportIsOneLine) {
    const std::string db = path("p.db");
    // Lets the program create a sound store first, so that the damage made below is the only fault
    // in it.
    ASSERT_EQ(topbin("--prefs " + db + " prefs set score 5").code, 0);
    {
        // One more page than the tables use: "*** in database main ***\nPage N is never used".
        std::fstream f(db, std::ios::in | std::ios::out | std::ios::binary);
        // An SQLite file starts with a 100-byte header. The first 32 bytes are enough to reach the
        // page size at offset 16 and the page count at offset 28.
        unsigned char header[32];
        f.read(reinterpret_cast<char*>(header), sizeof header);
        // Both header fields are big-endian whatever the machine, so they are put together byte by
        // byte: 0x10 0x00 gives 4096.
        const size_t pageSize = size_t(header[16]) << 8 | header[17];
        const uint32_t pages =
            uint32_t(header[28]) << 24 | uint32_t(header[29]) << 16 | uint32_t(header[30]) << 8 | header[31];
        const uint32_t more = pages + 1;
        const unsigned char count[4] = {uint8_t(more >> 24), uint8_t(more >> 16), uint8_t(more >> 8),
                                        uint8_t(more)};
        // Writes the raised count back over the old one, again with the highest byte first.
        f.seekp(28);
        f.write(reinterpret_cast<const char*>(count), 4);
        f.seekp(0, std::ios::end);
        // The file has to grow by one page to match the new count. The stream closes at the end of
        // this block, which flushes the changes before the program opens the store.
        f.write(std::string(pageSize, '\0').data(), std::streamsize(pageSize));
    }
    topbin("--prefs " + db + " prefs get score", path("err.txt"));
    const std::string err = slurp(path("err.txt"));
    // The line break inside the report must appear as the four characters \x0a, which keeps both
    // halves of the message readable on one line.
    EXPECT_NE(err.find("in database main ***\\x0aPage"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// Looks for each option's name anywhere in the help on stdout, so wording and order may change but
// an option that drops out is named in the failure.
TEST_F(CliTest, HelpListsTheOptions) {
    Outcome r = topbin("--help");
    EXPECT_EQ(r.code, 0);
    for (const char* opt : {"--headless", "--scene", "--mode", "--prefs", "--seed", "--frames", "--seconds",
                            "--input", "--trace", "--window", "--fps", "--log", "prefs list"})
        EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
}

} // namespace
