// `topbin prefs` and a game session against a saved progress file in each condition a player's
// machine can put it in, run as an ordinary user: what each prints, its exit code, what the
// player is told, and what the file holds afterwards.

#include "../support/AsNobody.h"
#include "../support/RunTopbin.h"
#include "../support/Sql.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using Ran = topbin::test::Outcome;
using topbin::test::slurp;
using topbin::test::storedValue;
using topbin::test::topbin;

// Counts newline characters, so a last line without one is not counted; an empty text gives 0.
int lines(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

// Each test gets its own folder. `err_` sits beside that folder rather than in it, so emptying the
// folder or changing its mode does not touch the captured stderr.
class PrefsCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the unique name over the X's in place, so it needs a mutable buffer, and
        // `pattern` then holds the real path.
        std::string pattern = (fs::temp_directory_path() / "topbin-prefs-cli-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/prefs.db";
        err_ = dir_ + ".err";
    }
    // The folder's mode is restored first: a test may leave it at 0500, where an ordinary user
    // cannot delete the entries. `err_` lies outside and needs its own removal.
    void TearDown() override {
        ::chmod(dir_.c_str(), 0700);
        fs::remove_all(dir_);
        fs::remove(err_);
    }
    std::string dir_, path_, err_;
};

TEST_F(PrefsCliTest, EachConditionReadsWhatItCanSavesOnlyWhatItSaysAndTellsThePlayerOnce) {
    const auto user = topbin::test::unprivilegedUser();
    if (!user)
        GTEST_SKIP() << "running as root with no unprivileged user to become: permissions cannot be tested";
    // Only root can give a file to uid 0, so the case that needs this is skipped for an ordinary
    // user.
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* name;
        bool needsRoot;
        std::function<void(const std::string& dir, const std::string& path)> setup;
        const char* lock; ///< a statement another sqlite3 connection holds meanwhile, or nullptr
        bool sizeLimit;   ///< topbin runs under a 4 KB file size limit
        /// What the player sees, one line a run: `prefs get score` (exit code, stdout, stderr line
        /// count), `prefs set score 7` (exit code, stderr), a game session that writes the mode
        /// (exit code, notices on screen).
        std::string seen;
        const char* after; ///< score and mode the file holds afterwards
    };
    auto nothing = [](const std::string&, const std::string&) {};
    // Builds the expected text for a store that can be read but not written: the read still works
    // with one line on stderr, the write exits 1 with the reason, and the session runs normally
    // with one notice.
    auto cannot = [](const std::string& get, const std::string& why) {
        return "get 0 " + get + " 1\nset 1 topbin: the change was not saved: " + why + "\nsession 0 1\n";
    };
    const Case cases[] = {
        {"writable", false, nothing, nullptr, false, "get 0 42 0\nset 0 \nsession 0 0\n", "7 corner"},
        {"read-only file", false, [](auto&, auto& p) { ::chmod(p.c_str(), 0400); }, nullptr, false,
         cannot("42", "the save file is read-only"), "42 penalty"},
        {"read-only folder", false, [](auto& d, auto&) { ::chmod(d.c_str(), 0500); }, nullptr, false,
         cannot("42", "the save file's folder is read-only"), "42 penalty"},
        {"another user's file", true,
         [](auto&, auto& p) {
             ::chown(p.c_str(), 0, 0);
             ::chmod(p.c_str(), 0600);
         },
         nullptr, false,
         "get 1  1\nset 1 topbin: the change was not saved: the save file belongs to another user\nsession 0 "
         "1\n",
         "42 penalty"},
        {"locked by another connection", false, nothing, "BEGIN IMMEDIATE", false,
         "get 0 42 0\nset 1 topbin: the change was not saved: another program is using the save "
         "file\nsession 0 1\n",
         "42 penalty"},
        {"a table and statistics of the user's", false,
         [](auto&, auto& p) {
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             // ANALYZE adds SQLite's own statistics table, so the file holds two tables that
             // topbin did not create.
             sqlite3_exec(db, "CREATE TABLE notes(t); ANALYZE", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         nullptr, false, "get 0 42 0\nset 0 \nsession 0 0\n", "7 corner"},
        {"file size limit", false, nothing, nullptr, true,
         cannot("42", "the save file has reached its size limit"), "42 penalty"},
        {"damaged", false,
         [](auto&, auto& p) {
             // Opening for both reading and writing keeps the existing content. Bytes 4096 to 8191
             // are overwritten, while the start of the file, with SQLite's header, stays intact.
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(4096);
             f << std::string(4096, '\xff');
         },
         // Moved aside, said in one line; the fresh file then saves.
         nullptr, false, "get 0 0 1\nset 0 \nsession 0 0\n", "7 corner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !root) continue;
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        // Every case starts from a new file holding 42 and penalty, so a refused write shows up
        // afterwards as exactly these values.
        ASSERT_EQ(topbin("--prefs " + path_ + " prefs set score 42", err_).code, 0);
        ASSERT_EQ(topbin("--prefs " + path_ + " prefs set mode penalty", err_).code, 0);
        // The files were made by the user running the test. Handing them and the folder over comes
        // before `setup`, which may then change owner or mode for its case.
        for (const auto& entry : fs::directory_iterator(dir_))
            ::chown(entry.path().c_str(), user->uid, user->gid);
        ::chown(dir_.c_str(), user->uid, user->gid);
        c.setup(dir_, path_);
        const std::string prefs = "--prefs " + path_ + " ";
        // The runs happen in a child process, so the lowered file size limit ends with it, and the
        // result comes back as text to compare.
        auto seen = topbin::test::runUnprivileged([&] {
            sqlite3* held = nullptr;
            if (c.lock) {
                sqlite3_open(path_.c_str(), &held);
                // BEGIN IMMEDIATE takes the write lock at once but still lets others read, which
                // is why this case expects 42 from get and a refusal from set.
                sqlite3_exec(held, c.lock, nullptr, nullptr, nullptr);
            }
            if (c.sizeLimit) {
                // Soft and hard limit are both 4096 bytes and pass to the programs started from
                // here. Reading is not limited, so get still prints 42.
                rlimit limit{4096, 4096};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            // The tested folder may be read-only here, so stderr goes to /tmp under this process's
            // id.
            const std::string err = "/tmp/topbin-prefs-cli-" + std::to_string(::getpid()) + ".err";
            std::ostringstream out;
            Ran get = topbin(prefs + "prefs get score", err);
            // Drops the newline after the value: "42\n" becomes "42". Empty output stays empty,
            // which gives the two spaces in "get 1  1".
            std::string value = get.out.empty() ? "" : get.out.substr(0, get.out.size() - 1);
            out << "get " << get.code << " " << value << " " << lines(get.err) << "\n";
            Ran set = topbin(prefs + "prefs set score 7", err);
            // An error message brings its own newline; one is added only when there is none, so
            // each run stays on one line.
            out << "set " << set.code << " " << set.err << (set.err.empty() ? "\n" : "");
            Ran session = topbin("--headless " + prefs + "--mode corner --frames 30", err);
            int notices = 0;
            for (size_t at = 0;
                 (at = session.err.find("notice: Progress will not be saved", at)) != std::string::npos; ++at)
                ++notices;
            out << "session " << session.code << " " << notices << "\n";
            // Closing ends the held transaction, and it comes after all three runs so that each
            // meets the lock. Without a lock the pointer is null, which sqlite3_close accepts.
            sqlite3_close(held);
            ::unlink(err.c_str());
            return out.str();
        });
        ASSERT_TRUE(seen) << "the child failed";
        EXPECT_EQ(*seen, c.seen);
        ::chmod(dir_.c_str(), 0700);
        EXPECT_EQ(storedValue(path_, "score") + " " + storedValue(path_, "mode"), c.after);
    }
}

TEST_F(PrefsCliTest, AnEmptyPrefsPathIsRefusedAndNeverReachesTheDefaultStore) {
    fs::create_directories(dir_ + "/data");
    // The variable goes before the command in the shell line, so it applies to that run alone and
    // puts the default store inside the test's folder.
    const std::string env = "XDG_DATA_HOME=" + dir_ + "/data ";
    for (const char* args :
         {"--prefs '' prefs set score 5", "--prefs '' prefs list", "--headless --prefs '' --frames 1"}) {
        SCOPED_TRACE(args);
        FILE* p = popen((env + TOPBIN_EXE + " " + args + " 2>" + err_).c_str(), "r");
        ASSERT_TRUE(p);
        char buf[256];
        // Reads the output to its end, so the program can't block on a full pipe or lose its
        // reader before pclose waits for it.
        while (fread(buf, 1, sizeof buf, p) > 0) {
        }
        int status = pclose(p);
        EXPECT_EQ(WEXITSTATUS(status), 2);
        EXPECT_EQ(slurp(err_), "topbin: --prefs needs a file name\n");
        EXPECT_FALSE(fs::exists(dir_ + "/data/topbin")) << "the default store was touched";
    }
}

TEST_F(PrefsCliTest, ParallelFirstWritersEitherSaveOrSaySo) {
    // Many `prefs set` calls at once on a file none of them finds: each exit 0 means the value is
    // in the file.
    constexpr int kRounds = 12, kWriters = 24;
    // Over the 12 rounds `saved` and `refused` add up to 288; `lost` counts those among the saved
    // whose value is missing or different.
    int saved = 0, refused = 0, lost = 0;
    for (int round = 0; round < kRounds; ++round) {
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        std::vector<pid_t> children;
        // All start at once: each waits for the parent to close the gate.
        int gate[2];
        ASSERT_EQ(::pipe(gate), 0);
        for (int i = 0; i < kWriters; ++i) {
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(gate[1]);
                char c;
                // Nothing is ever written to the pipe, so read blocks until every copy of the
                // write end is closed. That is why each child closes its own copy first.
                while (::read(gate[0], &c, 1) > 0) {
                }
                // Each writer has its own key, k0 with 1 up to k23 with 24, so no writer can
                // legitimately overwrite another's value.
                const std::string key = "k" + std::to_string(i), value = std::to_string(i + 1);
                ::freopen("/dev/null", "w", stderr);
                execl(TOPBIN_EXE, TOPBIN_EXE, "--prefs", path_.c_str(), "prefs", "set", key.c_str(),
                      value.c_str(), nullptr);
                // Reached only if execl fails. _exit keeps the forked copy from running on into
                // the test framework, and 127 counts as refused.
                _exit(127);
            }
            children.push_back(child);
        }
        ::close(gate[0]);
        ::close(gate[1]);
        std::vector<int> statuses(kWriters);
        for (int i = 0; i < kWriters; ++i)
            waitpid(children[size_t(i)], &statuses[size_t(i)], 0);
        // Read once every writer is done.
        for (int i = 0; i < kWriters; ++i) {
            const int status = statuses[size_t(i)];
            // Death by a signal counts as refused too, since only exit code 0 promises a stored
            // value.
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                ++refused;
                continue;
            }
            ++saved;
            const std::string stored = storedValue(path_, "k" + std::to_string(i));
            if (stored != std::to_string(i + 1)) {
                ++lost;
                ADD_FAILURE() << "k" << i << " exited 0 but the file holds " << stored;
            }
        }
    }
    EXPECT_EQ(lost, 0) << saved << " saved, " << refused << " refused";
    // Refusals are allowed, but if every writer were refused, the check for lost values would pass
    // without testing anything.
    EXPECT_GT(saved, 0);
}

} // namespace
