// The saved progress under the conditions a player's machine can be in: what is read, what is
// saved, what the player is told, and what is left of the file. Permissions only mean something to
// an ordinary user, so each case runs in a child that is one.

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

#include "../support/AsNobody.h"
#include "../support/Sql.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include <sys/resource.h>
#include <sys/stat.h>

namespace topbin {
namespace {

namespace fs = std::filesystem;

using test::sql;

// The score the file holds, read the way any other program would; -1 when it holds none.
int scoreInFile(const std::string& path) {
    sqlite3* db = nullptr;
    int score = -1;
    // Opening read-only means a missing file is an error here rather than a new empty database.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // The callback runs once per row found. With no row, no table or a failed query, score
        // keeps its -1; a NULL ival gives -1 too.
        sqlite3_exec(
            db, "SELECT ival FROM prefs WHERE key = 'score'",
            [](void* out, int, char** v, char**) {
                *static_cast<int*>(out) = v[0] ? std::atoi(v[0]) : -1;
                return 0;
            },
            &score, nullptr);
    }
    // SQLite can hand out a handle even when the open fails, so it is closed on both paths.
    sqlite3_close(db);
    return score;
}

// Counts the databases moved aside in dir. The whole name has to match, so a companion such as one
// ending in "-wal" is not counted as a second copy.
size_t asideCount(const std::string& dir) {
    static const std::regex name(R"(prefs\.db\.corrupt-\d{8}-\d{6}(-\d+)?)");
    size_t n = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        n += std::regex_match(entry.path().filename().string(), name);
    return n;
}

// Gives each test its own temporary folder with the store's path inside it. The folder's mode and
// owner are changed by the tests, so it must never be a shared one.
class PrefsConditionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "topbin-conditions-XXXXXX").string();
        // mkdtemp writes the name it chose over the X's in pattern, so pattern is the real folder
        // only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/prefs.db";
    }
    // The mode is put back first because a case may leave the folder at 0500, and an ordinary user
    // cannot delete entries from a folder without write permission.
    void TearDown() override {
        ::chmod(dir_.c_str(), 0700);
        fs::remove_all(dir_);
    }
    // A store holding score 42 and mode "penalty", owned by the user the cases run as.
    void makeStore(const test::Unprivileged& user) {
        {
            // The inner scope closes the store before the folder is listed, so every file it
            // leaves behind is there to be handed over.
            auto store = PrefsStore::open(path_);
            store->setInt("score", 42);
            store->setString("mode", "penalty");
            ASSERT_TRUE(store->commit());
        }
        for (const auto& entry : fs::directory_iterator(dir_))
            ASSERT_EQ(::chown(entry.path().c_str(), user.uid, user.gid), 0);
        // The folder changes hands as well, since SQLite has to create its companion files next to
        // the database.
        ASSERT_EQ(::chown(dir_.c_str(), user.uid, user.gid), 0);
    }
    std::string dir_, path_;
};

// Each case builds a store with score 42, spoils something, then has a child open it, set 7 and
// commit. The child reports in one string, and the parent looks at the file afterwards: 7 means
// the save got through, 42 that the old value survived.
TEST_F(PrefsConditionsTest, IntactFilesAreReadAndKeptAndTheReasonIsOneLine) {
    const auto user = test::unprivilegedUser();
    if (!user)
        GTEST_SKIP() << "running as root with no unprivileged user to become: permissions cannot be tested";
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* name;
        bool needsRoot; ///< another owner can only be made by root
        std::function<void(const std::string& dir, const std::string& path)> setup; ///< as the test
        /// In the child, before the store opens: a lock or a limit; what it returns is closed after.
        std::function<sqlite3*(const std::string& path)> before;
        const char* expected; ///< what the child saw
        int fileScore;        ///< what the file holds afterwards
        size_t aside;
    };
    auto none = [](const std::string&) -> sqlite3* { return nullptr; };
    auto nothing = [](const std::string&, const std::string&) {};
    // In the expected text, score is read before 7 is set, so it shows what the open found.
    // Persistent and saved differ for a passing obstacle: a lock leaves persistent=1 with saved=0,
    // while a read-only file gives 0 for both.
    const Case cases[] = {
        {"writable", false, nothing, none, "read=1 score=42 persistent=1 saved=1 why= lines=0", 7, 0},
        {"read-only file", false, [](auto&, auto& p) { ::chmod(p.c_str(), 0400); }, none,
         "read=1 score=42 persistent=0 saved=0 why=the save file is read-only lines=1", 42, 0},
        {"read-only folder", false, [](auto& d, auto&) { ::chmod(d.c_str(), 0500); }, none,
         "read=1 score=42 persistent=0 saved=0 why=the save file's folder is read-only lines=1", 42, 0},
        {"another user's private file", true,
         [](auto&, auto& p) {
             ::chown(p.c_str(), 0, 0);
             ::chmod(p.c_str(), 0600);
         },
         none, "read=0 score=0 persistent=0 saved=0 why=the save file belongs to another user lines=1", 42,
         0},
        {"another user's readable file", true,
         [](auto&, auto& p) {
             ::chown(p.c_str(), 0, 0);
             ::chmod(p.c_str(), 0644);
         },
         none, "read=1 score=42 persistent=0 saved=0 why=the save file belongs to another user lines=1", 42,
         0},
        {"locked by another connection", false, nothing,
         [](const std::string& p) {
             sqlite3* other = nullptr;
             sqlite3_open(p.c_str(), &other);
             // An immediate transaction takes the write lock but still lets others read, which is
             // why this case expects read=1 and saved=0.
             sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
             return other;
         },
         "read=1 score=42 persistent=1 saved=0 why=another program is using the save file lines=1", 42, 0},
        {"tables and statistics of the user's", false,
         [](auto&, auto& p) {
             // The additions leave the prefs table's own columns alone, so the store is expected
             // to go on reading and saving.
             sql(p, "CREATE INDEX byValue ON prefs(ival); ANALYZE; CREATE TABLE notes(t)");
         },
         none, "read=1 score=42 persistent=1 saved=1 why= lines=0", 7, 0},
        {"file size limit", false, nothing,
         [](const std::string&) -> sqlite3* {
             // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored,
             // the write fails with an error that the store can report.
             std::signal(SIGXFSZ, SIG_IGN);
             // The limit is 4096 bytes for any file the process writes. It is set in the child, so
             // the parent and the later cases keep their own.
             rlimit limit{4096, 4096};
             ::setrlimit(RLIMIT_FSIZE, &limit);
             return nullptr;
         },
         "read=1 score=42 persistent=0 saved=0 why=the save file has reached its size limit lines=1", 42, 0},
        {"damaged pages", false,
         [](auto&, auto& p) {
             // Opening for both reading and writing keeps the existing contents. Only bytes 4096
             // to 8191 are overwritten, so the file still begins with a valid SQLite header and
             // the damage lies further in.
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(4096);
             f << std::string(4096, '\xff');
         },
         none, "read=1 score=0 persistent=1 saved=1 why= lines=1", 7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without root, only the cases about another owner are passed over; the rest still run.
        if (c.needsRoot && !root) continue;
        // Every case starts from an empty folder, or a copy moved aside by one case would be
        // counted in the next.
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        makeStore(*user);
        c.setup(dir_, path_);
        // Everything the child learns goes back as text, and the checks are made in the parent.
        auto seen = test::runUnprivileged([&] {
            Log::setEcho(false);
            Log::beginCapture();
            // The lock or limit has to be in place before the store opens, and the connection
            // stays open until the store is gone.
            sqlite3* held = c.before(path_);
            std::ostringstream out;
            {
                auto store = PrefsStore::open(path_);
                out << "read=" << store->hasRead() << " score=" << store->getInt("score")
                    << " persistent=" << store->isPersistent();
                store->setInt("score", 7);
                // The commit is made before whyNotSaved is asked, so the reason printed is the one
                // left by this attempt.
                const bool saved = store->commit();
                out << " saved=" << saved << " why=" << store->whyNotSaved();
                // Closing a store saves what is still pending. Dropping the 7 here keeps the close
                // from making a second attempt.
                store->discardPending();
            }
            // For cases that hold no connection this is null, which sqlite3_close accepts as a
            // no-op.
            sqlite3_close(held);
            // A store that cannot save says so in one line; one that can says nothing.
            out << " lines=" << Log::endCapture().size();
            return out.str();
        });
        ASSERT_TRUE(seen) << "the child failed";
        EXPECT_EQ(*seen, c.expected);
        ::chmod(dir_.c_str(), 0700);
        EXPECT_EQ(scoreInFile(path_), c.fileScore);
        EXPECT_EQ(asideCount(dir_), c.aside);
    }
}

TEST_F(PrefsConditionsTest, LooserPermissionsAreTightenedAndALinkIsNeverFollowed) {
    const auto user = test::unprivilegedUser();
    if (!user)
        GTEST_SKIP() << "running as root with no unprivileged user to become: permissions cannot be tested";
    makeStore(*user);
    ::chmod(path_.c_str(), 0666);
    ::chmod(dir_.c_str(), 0777);
    // The links live elsewhere: the store's folder is tightened only while it holds nothing else.
    const std::string links = dir_ + "-links";
    fs::create_directory(links);
    ::chown(links.c_str(), user->uid, user->gid);
    // The second link points to a file that does not exist. Following it would create that file,
    // which is checked for at the end.
    const std::string link = links + "/link.db", dangling = links + "/dangling.db";
    ::symlink(path_.c_str(), link.c_str());
    ::symlink((links + "/target.db").c_str(), dangling.c_str());
    auto seen = test::runUnprivileged([&] {
        Log::setEcho(false);
        std::ostringstream out;
        // The temporary store lives to the end of this statement, so it is closed before the links
        // are tried.
        out << PrefsStore::open(path_)->getInt("score");
        for (const std::string& p : {link, dangling}) {
            Log::beginCapture();
            auto store = PrefsStore::open(p);
            store->setInt("score", 1);
            // The operands of << are evaluated left to right, so the value is read, then the
            // commit tried, then its reason fetched.
            out << " | " << store->getInt("score") << " " << store->commit() << " " << store->whyNotSaved();
            store->discardPending();
            out << " lines=" << Log::endCapture().size();
        }
        return out.str();
    });
    ASSERT_TRUE(seen);
    // The 0 is the failed commit. The 1 put before it below is the value just set, still readable
    // from memory though it was never saved.
    const std::string refused = " 0 the save file is a symbolic link, which the game does not follow lines=1";
    EXPECT_EQ(*seen, "42 | 1" + refused + " | 1" + refused);
    struct stat st;
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    // The file was made 0666 and the folder 0777 above; opening the store has to take away
    // everything but the owner's bits.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(dir_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_FALSE(fs::exists(links + "/target.db"));
    // This folder lies beside dir_, not in it, so TearDown would leave it behind.
    fs::remove_all(links);
    EXPECT_EQ(scoreInFile(path_), 42);
}

TEST_F(PrefsConditionsTest, ALockHeldAtOpenCostsNothingOnceItGoesAway) {
    {
        auto store = PrefsStore::open(path_);
        store->setInt("score", 42);
        ASSERT_TRUE(store->commit());
    }
    // Without WAL, a writer's exclusive lock keeps even readers out.
    sql(path_, "PRAGMA journal_mode=DELETE");
    // This second connection plays the other program and holds its lock across the store's open
    // and both failed commits.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    Log::setEcho(false);
    Log::beginCapture();
    auto store = PrefsStore::open(path_);
    // The open could not read anything, yet it still gives a usable store that takes values and
    // waits.
    EXPECT_FALSE(store->hasRead());
    EXPECT_EQ(store->whyNotSaved(), "another program is using the save file");
    store->setInt("chance", 3);
    EXPECT_FALSE(store->commit());
    EXPECT_FALSE(store->commit());
    EXPECT_EQ(Log::endCapture().size(), 1u) << "one line, not one a commit";

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The successful retry is captured too, only to keep its output off the terminal; its lines
    // are not checked.
    Log::beginCapture();
    EXPECT_TRUE(store->commit());
    Log::endCapture();
    Log::setEcho(true);
    EXPECT_TRUE(store->whyNotSaved().empty());
    // The commit that got through also did the read the open had missed, so hasRead turns true
    // without a reopen.
    EXPECT_TRUE(store->hasRead());
    // The file's own values come in under the session's.
    EXPECT_EQ(store->getInt("score"), 42);
    EXPECT_EQ(store->getInt("chance"), 3);
    // The store is closed first so that the values below can only come from the file.
    store.reset();
    auto reopened = PrefsStore::open(path_);
    EXPECT_EQ(reopened->getInt("score"), 42);
    EXPECT_EQ(reopened->getInt("chance"), 3);
}

} // namespace
} // namespace topbin
