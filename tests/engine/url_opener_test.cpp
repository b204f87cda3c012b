// Opening web links: only http(s) addresses free of shell syntax reach the opener, as its one
// argument; a refusal or a failing opener is a line in the log.

#include "engine/core/Log.h"
#include "engine/platform/UrlOpener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace topbin::test {
namespace {

namespace fs = std::filesystem;

// Runs UrlOpener against a small shell script that stands in for the desktop's opener and appends
// its arguments to a record file. SetUp makes a scratch directory, writes that script and starts
// capturing the log; each test then opens addresses, waits with finish where a process was
// started, and compares the record and the captured lines. The record exists only once the script
// has run, so its absence shows that nothing was launched.
class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's
        // directory.
        dir_ = fs::temp_directory_path() / ("topbin-opener-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        record_ = dir_ / "record";
        // Writes each argument it gets on a line of its own.
        program_ =
            script("opener", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" + record_.string() + "'");
        Log::setEcho(false);
        Log::beginCapture();
    }
    void TearDown() override {
        Log::endCapture();
        Log::setEcho(true);
        fs::remove_all(dir_);
    }
    std::string script(const std::string& name, const std::string& body) {
        fs::path p = dir_ / name;
        // The stream is a temporary, closed at the end of this statement, so the script is
        // complete on disk before it is made executable and run.
        std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
        chmod(p.c_str(), 0755);
        return p.string();
    }
    /// Waits for the openers to finish (they run on their own) and collects them.
    void finish(UrlOpener& opener) {
        // Gives up after 500 waits of 10 ms, about 5 s, so a hung opener fails the test instead of
        // blocking it.
        for (int i = 0; i < 500 && opener.running() > 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            opener.poll();
        }
        ASSERT_EQ(opener.running(), 0u);
    }
    // Gives an empty string if the record was never created.
    std::string recorded() const {
        std::ifstream in(record_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool logHas(const std::string& part) const {
        for (const std::string& line : Log::captured())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    fs::path dir_, record_;
    std::string program_;
};

TEST_F(UrlOpenerTest, AnAddressReachesTheOpenerAsItsOneArgumentWhateverItHolds) {
    UrlOpener opener;
    opener.setProgram(program_);
    // In a shell '&' would end the command and '#' could start a comment; an address that was
    // split would be recorded on several lines.
    const std::string url = "https://topbin.example/store?id=top.bin&hl=en#rate%20us";
    ASSERT_TRUE(opener.open(url));
    finish(opener);
    EXPECT_EQ(recorded(), url + "\n");
    EXPECT_TRUE(logHas("opening the link " + url));
}

TEST_F(UrlOpenerTest, OtherSchemesAndShellSyntaxAreRefusedAndNothingRuns) {
    struct Case {
        const char* url;
        // A part of the expected refusal, not its whole text.
        const char* why;
    };
    const Case cases[] = {
        {"", "no address"},
        {"ftp://topbin.example/file", "only http:// and https://"},
        {"file:///etc/passwd", "only http:// and https://"},
        {"javascript:alert(1)", "only http:// and https://"},
        {"HTTPS//topbin.example", "only http:// and https://"},
        {"-https://topbin.example", "only http:// and https://"},
        {"https://", "names no host"},
        {"https:///etc/passwd", "names no host"},
        {"https://topbin.example/$(touch pwned)", "'$'"},
        {"https://topbin.example/`touch pwned`", "'`'"},
        {"https://topbin.example/a;touch pwned", "';'"},
        {"https://topbin.example/a|touch pwned", "'|'"},
        {"https://topbin.example/a>pwned", "'>'"},
        {"https://topbin.example/it's", "'''"},
        {"https://topbin.example/a b", "a space"},
        {"https://topbin.example/a\nb", "a control"},
        {"https://topbin.example/\xc3\xa9t\xc3\xa9", "non-ASCII"},
    };
    UrlOpener opener;
    opener.setProgram(program_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_NE(UrlOpener::refusal(c.url).find(c.why), std::string::npos) << UrlOpener::refusal(c.url);
        EXPECT_FALSE(opener.open(c.url));
        EXPECT_EQ(opener.running(), 0u);
    }
    EXPECT_TRUE(logHas("not opening the link 'ftp://topbin.example/file': only http:// and https://"));
    EXPECT_FALSE(fs::exists(record_));
    // Relative to the working directory, where a shell started by the test would have created it.
    EXPECT_FALSE(fs::exists("pwned"));
    // 8 + 3000 = 3008 characters, with a valid scheme and host, so only the length is at fault.
    EXPECT_EQ(UrlOpener::refusal(std::string("https://") + std::string(3000, 'a')),
              "the address is longer than 2048 characters");
}

TEST_F(UrlOpenerTest, AnOpenerThatFailsOrIsMissingIsLoggedNotFatal) {
    UrlOpener opener;
    opener.setProgram(script("failing", "exit 3"));
    // True because the process did start; its exit status is known only once finish has collected
    // it.
    EXPECT_TRUE(opener.open("https://topbin.example/a"));
    finish(opener);
    EXPECT_TRUE(logHas("cannot open the link https://topbin.example/a: " + (dir_ / "failing").string() +
                       " exited with status 3"));

    opener.setProgram((dir_ / "no-such-opener").string());
    // A program that cannot be started is reported by open itself, so there is nothing to wait
    // for.
    EXPECT_FALSE(opener.open("https://topbin.example/b"));
    EXPECT_TRUE(logHas("cannot open the link https://topbin.example/b: cannot run"));

    opener.setProgram(""); // no desktop: nothing runs
    EXPECT_FALSE(opener.open("https://topbin.example/c"));
    EXPECT_TRUE(logHas("there is no desktop to open it on"));
    EXPECT_FALSE(fs::exists(record_));
}

} // namespace
} // namespace topbin::test
