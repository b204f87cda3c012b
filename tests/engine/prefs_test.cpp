/*
 * Drives the saved-progress store through its life on disk: values are set in memory, committed to
 * an SQLite file, and read back by a second store opened on the same path. Between those steps the
 * tests damage, lock or extend the file with raw SQL or plain bytes, then check the values, the
 * number of log lines and the files moved aside. A store saves pending values when it closes, so
 * each test ends its scope, resets the pointer or discards them before looking at the file again.
 * The last two tests cover routing through Prefs and the default path.
 */
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"

#include "engine/core/Log.h"

#include "../support/Sql.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <regex>
#include <sstream>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace topbin {
namespace {

namespace fs = std::filesystem;

// Replaces whatever the file held. The stream closes on return, so the bytes are in the file
// before the next statement opens it.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Binary mode keeps every byte, zeros included. A file that cannot be opened gives an empty
// string, so a comparison fails instead of throwing.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The same seed gives the same bytes on every run, because the standard fixes the generator's
// sequence; a failure can therefore be repeated.
std::string randomBytes(std::size_t count, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes)
        c = char(rng() & 0xff);
    return bytes;
}

using test::sql;

// Collects log lines instead of printing them.
class CapturedLog {
public:
    // Echo goes off before capture begins. Both are process-wide, so one capture has to stop
    // before the next starts.
    CapturedLog() {
        Log::setEcho(false);
        Log::beginCapture();
    }
    // A failed ASSERT returns from the test early; stopping here still ends the capture and turns
    // echo back on.
    ~CapturedLog() { stop(); }
    // Ends the capture on the first call and keeps the lines. Later calls, the destructor's among
    // them, find stopped_ set and do not end a capture that may by then belong to another object.
    std::vector<std::string> stop() {
        if (!stopped_) {
            lines_ = Log::endCapture();
            Log::setEcho(true);
            stopped_ = true;
        }
        return lines_;
    }

private:
    bool stopped_ = false;
    std::vector<std::string> lines_;
};

// Gives each test a private folder, so the count of files moved aside starts at zero and nothing
// outside it is touched.
class PrefsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "topbin-prefs-XXXXXX").string();
        // mkdtemp fills in the X's of pattern in place, and dir_ is copied from it afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/prefs.db";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The files moved aside from path_, by name.
    std::vector<std::string> asideFiles() const {
        // The last group allows for the counter added when a name is taken. A "-wal" companion
        // does not match, so each moved database counts once.
        static const std::regex name(R"(prefs\.db\.corrupt-\d{8}-\d{6}(-\d+)?)");
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir_))
            if (std::regex_match(entry.path().filename().string(), name))
                found.push_back(entry.path().string());
        // Directory iteration comes in no fixed order; sorting makes the result the same on every
        // run.
        std::sort(found.begin(), found.end());
        return found;
    }

    std::string dir_;
    std::string path_;
};

TEST_F(PrefsFileTest, FreshStoresReadDefaults) {
    auto memory = PrefsStore::inMemory();
    auto file = PrefsStore::open(path_);
    EXPECT_FALSE(memory->isPersistent());
    EXPECT_TRUE(file->isPersistent());
    EXPECT_EQ(file->path(), path_);
    for (PrefsStore* store : {memory.get(), file.get()}) {
        EXPECT_EQ(store->getInt("score"), 0);
        EXPECT_EQ(store->getString("mode"), "");
        // A missing key reads as 0 or an empty text, the same as a stored default. Only storedKind
        // tells the two apart.
        EXPECT_FALSE(store->storedKind("score").has_value());
        EXPECT_TRUE(store->list().empty());
        EXPECT_FALSE(store->hasPendingWrites());
    }
}

TEST_F(PrefsFileTest, ValuesKeepTheirKindAndBytesAcrossReopen) {
    struct Case {
        std::string key;
        PrefKind kind;
        std::int32_t intValue;
        std::string textValue;
    };
    // The last case gives its lengths, 7 and 3, because a plain literal would be cut at its first
    // zero byte. It shows that keys and texts are kept by length and not as C strings.
    const std::vector<Case> cases = {
        {"score", PrefKind::Int, 500, ""},
        {"lowest", PrefKind::Int, INT32_MIN, ""},
        {"highest", PrefKind::Int, INT32_MAX, ""},
        {"zero", PrefKind::Int, 0, ""},
        {"mode", PrefKind::Text, 0, "penalty"},
        // Keys are case-sensitive: "Mode" is another key.
        {"Mode", PrefKind::Int, 3, ""},
        // Texts that look like numbers must not come back as integers.
        {"digits", PrefKind::Text, 0, "42"},
        {"padded", PrefKind::Text, 0, "007"},
        {"blank", PrefKind::Text, 0, ""},
        {"it's a \"key\"", PrefKind::Text, 0, "na\xc3\xafve \xe2\x9a\xbd"},
        {std::string("nul\0key", 7), PrefKind::Text, 0, std::string("a\0b", 3)},
    };
    // The same checks run twice: on values that are still pending, then on what a new store reads
    // from the file. The two must not differ in value, kind or order.
    auto check = [&](const PrefsStore& store, const char* when) {
        SCOPED_TRACE(when);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.key);
            EXPECT_EQ(store.storedKind(c.key), c.kind);
            // Reading a key as the other kind gives the default and no conversion: "digits" holds
            // the text "42", yet getInt returns 0.
            EXPECT_EQ(store.getInt(c.key), c.kind == PrefKind::Int ? c.intValue : 0);
            EXPECT_EQ(store.getString(c.key), c.kind == PrefKind::Text ? c.textValue : "");
        }
        std::vector<PrefEntry> listed = store.list();
        // With the counts equal, no key was lost and none was merged, such as "mode" with "Mode".
        ASSERT_EQ(listed.size(), cases.size());
        // The order is by byte, so "Mode" comes before "blank".
        EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end(),
                                   [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; }));
    };
    {
        auto store = PrefsStore::open(path_);
        for (const Case& c : cases) {
            if (c.kind == PrefKind::Int)
                store->setInt(c.key, c.intValue);
            else
                store->setString(c.key, c.textValue);
        }
        check(*store, "before commit");
        EXPECT_TRUE(store->hasPendingWrites());
        EXPECT_TRUE(store->commit());
        EXPECT_FALSE(store->hasPendingWrites());
    }
    auto reopened = PrefsStore::open(path_);
    check(*reopened, "after reopen");
}

TEST_F(PrefsFileTest, LastWriteOfAFrameWinsAndUnchangedWritesCostNothing) {
    {
        // Before one commit, k goes from 1 to 2 to "text", and j from "x" to 9. The last write
        // decides the kind as well as the value.
        auto store = PrefsStore::open(path_);
        store->setInt("k", 1);
        store->setInt("k", 2);
        store->setString("k", "text");
        store->setString("j", "x");
        store->setInt("j", 9);
        ASSERT_TRUE(store->commit());
    }
    auto store = PrefsStore::open(path_);
    EXPECT_EQ(store->getString("k"), "text");
    // The replaced integer must be gone and not left beside the text, or k would still read 2
    // here.
    EXPECT_EQ(store->getInt("k"), 0);
    EXPECT_EQ(store->getInt("j"), 9);
    EXPECT_EQ(store->getString("j"), "");

    // Both writes repeat what the file already holds, so the store drops them and a frame that
    // changes nothing needs no transaction.
    store->setInt("j", 9);
    store->setString("k", "text");
    EXPECT_FALSE(store->hasPendingWrites());
    // A key never written is new even when it gets its default.
    store->setInt("fresh", 0);
    EXPECT_TRUE(store->hasPendingWrites());
}

TEST_F(PrefsFileTest, PendingValuesAreSavedWhenTheStoreCloses) {
    // The temporary store is destroyed at the end of this statement, and its closing does the
    // save; no commit is called.
    PrefsStore::open(path_)->setInt("chance", 4);
    EXPECT_EQ(PrefsStore::open(path_)->getInt("chance"), 4);
}

TEST_F(PrefsFileTest, CommittedValuesSurviveAKilledProcess) {
    // The fork comes before any store is opened, since an SQLite connection must not be carried
    // across a fork.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = PrefsStore::open(path_);
        store->setInt("shots", 9);
        store->setString("mode", "corner");
        // Exit code 1 means the setup failed, which the parent tells apart from death by signal.
        if (!store->isPersistent() || !store->commit()) _exit(1);
        // The next frame's writes never reach a commit.
        store->setInt("shots", 1);
        // SIGKILL runs no destructors, so the save on closing cannot happen and the pending 1 is
        // lost. The parent must then find the committed 9.
        kill(getpid(), SIGKILL);
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

    CapturedLog log;
    auto store = PrefsStore::open(path_);
    // A killed session can leave its write-ahead log behind. Opening has to recover from it
    // without a word and without taking it for damage.
    EXPECT_TRUE(log.stop().empty());
    EXPECT_TRUE(store->isPersistent());
    EXPECT_EQ(store->getInt("shots"), 9);
    EXPECT_EQ(store->getString("mode"), "corner");
    EXPECT_TRUE(asideFiles().empty());
}

// Each case makes a file that SQLite cannot use, then opens a store on it. The old bytes must
// survive under a new name, one log line must name both paths, and the new file must work and stay
// in place at the next open.
TEST_F(PrefsFileTest, UnusableFilesAreMovedAsideIntactAndTheStoreStartsFresh) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        // Puts a "-wal" file beside the database. It has to move along with it, or SQLite could
        // apply the old log to the fresh file.
        bool withWal = false;
    };
    const std::vector<Case> cases = {
        {"random bytes", [](const std::string& p) { writeFile(p, randomBytes(4096, 7)); }, true},
        {"text", [](const std::string& p) { writeFile(p, "this is not a database\n"); }},
        {"header then garbage",
         [](const std::string& p) {
             writeFile(p, std::string("SQLite format 3\0", 16) + std::string(4080, '\xa5'));
         }},
        {"damaged pages",
         [](const std::string& p) {
             {
                 // The scope closes the store before the file is read, so that the 50 keys are in
                 // the main file and not in its log.
                 auto store = PrefsStore::open(p);
                 for (int i = 0; i < 50; ++i)
                     store->setInt("key" + std::to_string(i), i);
             }
             std::string bytes = readFile(p);
             // The overwrite below ends at byte 8192, so the file has to be longer than that.
             ASSERT_GT(bytes.size(), 8192u);
             // The first 4096 bytes stay as they were. The file still passes for a database by its
             // header, and the damage shows only when its contents are examined.
             std::fill(bytes.begin() + 4096, bytes.begin() + 8192, '\xff');
             writeFile(p, bytes);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        c.make(path_);
        // The bytes are taken before the store opens, since afterwards this path holds the new
        // database.
        const std::string original = readFile(path_);
        if (c.withWal) writeFile(path_ + "-wal", "stale wal");

        CapturedLog log;
        auto store = PrefsStore::open(path_);
        std::vector<std::string> lines = log.stop();

        std::vector<std::string> aside = asideFiles();
        // This stops the test when nothing was moved, because aside[0] is used below.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(aside[0]), original);
        if (c.withWal) {
            EXPECT_EQ(readFile(aside[0] + "-wal"), "stale wal");
        }
        ASSERT_EQ(lines.size(), 1u);
        // The space matters: the moved file's path begins with path_ too, so without it this check
        // would pass on a line that names only the copy.
        EXPECT_NE(lines[0].find(path_ + " "), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(aside[0]), std::string::npos) << lines[0];

        EXPECT_TRUE(store->isPersistent());
        EXPECT_TRUE(store->list().empty());
        store->setInt("score", 12);
        EXPECT_TRUE(store->commit());
        store.reset();
        CapturedLog again;
        // The second open reads the replacement. It must find 12, log nothing and move nothing
        // more.
        EXPECT_EQ(PrefsStore::open(path_)->getInt("score"), 12);
        EXPECT_TRUE(again.stop().empty());
        EXPECT_EQ(asideFiles().size(), 1u);
    }
}

TEST_F(PrefsFileTest, IntactFilesAreNeverMovedAsideAndWhatOthersAddIsLeftAlone) {
    struct Case {
        const char* name;
        const char* statements;
        bool ours; ///< the game's table is there: values are read and saved
    };
    // The first three are valid databases whose contents do not suit the game, so nothing may be
    // written to them. The last two add the user's own objects to a store the game made.
    const Case cases[] = {
        {"another program's database", "CREATE TABLE scores(a, b); INSERT INTO scores VALUES(1, 2)", false},
        {"wrong columns", "CREATE TABLE prefs(key TEXT PRIMARY KEY, value)", false},
        {"keys not unique", "CREATE TABLE prefs(key TEXT, kind INTEGER, ival INTEGER, sval TEXT)", false},
        {"statistics, an index and a table of the user's",
         "CREATE INDEX byValue ON prefs(ival); ANALYZE; CREATE TABLE notes(t); INSERT INTO notes VALUES('x')",
         true},
        {"a view and a trigger of the user's",
         "CREATE TABLE log(k); CREATE VIEW ints AS SELECT key FROM prefs WHERE kind = 0;"
         "CREATE TRIGGER logged AFTER UPDATE ON prefs BEGIN INSERT INTO log VALUES(new.key); END",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        // The game's table has to exist before the statements run, because they build an index, a
        // view and a trigger on it.
        if (c.ours) {
            auto store = PrefsStore::open(path_);
            store->setInt("score", 42);
            ASSERT_TRUE(store->commit());
        }
        sql(path_, c.statements);
        // Taken after the statements, so it is the file exactly as the store will find it.
        const std::string original = readFile(path_);

        CapturedLog log;
        auto store = PrefsStore::open(path_);
        EXPECT_EQ(store->isPersistent(), c.ours);
        EXPECT_EQ(store->whyNotSaved().empty(), c.ours) << store->whyNotSaved();
        EXPECT_EQ(store->getInt("score"), c.ours ? 42 : 0);
        store->setInt("score", 7);
        EXPECT_EQ(store->commit(), c.ours);
        // A refused save keeps the value pending; a successful one clears it.
        EXPECT_EQ(store->hasPendingWrites(), !c.ours);
        // The store closes while the log is still captured, so the line count below also covers
        // the last attempt to save the pending 7.
        store.reset();
        std::vector<std::string> lines = log.stop();
        // One line says why nothing is saved; a store that saves says nothing.
        ASSERT_EQ(lines.size(), c.ours ? 0u : 1u);
        if (!c.ours) {
            EXPECT_NE(lines[0].find(path_), std::string::npos) << lines[0];
        }

        EXPECT_TRUE(asideFiles().empty());
        if (!c.ours) {
            // Compared byte for byte: opening, a failed commit and closing must all leave a
            // foreign database unchanged.
            EXPECT_EQ(readFile(path_), original);
            continue;
        }
        EXPECT_EQ(PrefsStore::open(path_)->getInt("score"), 7);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        int objects = 0;
        // Counts the user's objects that are still there after a save. The statistics case has
        // three, byValue, notes and the sqlite_stat1 that ANALYZE makes; the view case has two,
        // log and ints.
        sqlite3_exec(
            db,
            "SELECT count(*) FROM sqlite_master WHERE name IN ('byValue', 'sqlite_stat1', 'notes', 'log', "
            "'ints')",
            [](void* n, int, char** v, char**) {
                *static_cast<int*>(n) = std::atoi(v[0]);
                return 0;
            },
            &objects, nullptr);
        sqlite3_close(db);
        EXPECT_EQ(objects, std::string(c.name).find("view") != std::string::npos ? 2 : 3);
    }
}

TEST_F(PrefsFileTest, AnEmptyFileIsAFreshDatabase) {
    // SQLite takes a file of zero bytes for a new database, so there is nothing here to move
    // aside.
    writeFile(path_, "");
    CapturedLog log;
    auto store = PrefsStore::open(path_);
    EXPECT_TRUE(log.stop().empty());
    EXPECT_TRUE(store->isPersistent());
    EXPECT_TRUE(asideFiles().empty());
}

TEST_F(PrefsFileTest, MovingAsideNeverReplacesAnEarlierCopy) {
    // Copies for this second and the next ones already exist, so the new name needs a counter.
    std::vector<std::string> earlier;
    const std::time_t now = std::time(nullptr);
    // Names are taken for now and the two seconds after it, so a clock tick between this loop and
    // the moves still meets an existing name.
    for (int ahead = 0; ahead < 3; ++ahead) {
        std::time_t t = now + ahead;
        std::tm local{};
        localtime_r(&t, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        earlier.push_back(path_ + ".corrupt-" + stamp);
        writeFile(earlier.back(), "earlier " + std::to_string(ahead));
    }
    CapturedLog log;
    // Two rounds, so the second move has to avoid the first one's copy as well as the earlier
    // ones.
    for (int round = 0; round < 2; ++round) {
        writeFile(path_, "garbage " + std::to_string(round));
        // The temporary store is closed at the end of this statement, so the next round can
        // overwrite the file with garbage.
        EXPECT_TRUE(PrefsStore::open(path_)->isPersistent());
    }
    log.stop();
    for (int ahead = 0; ahead < 3; ++ahead)
        EXPECT_EQ(readFile(earlier[ahead]), "earlier " + std::to_string(ahead));
    std::vector<std::string> contents;
    for (const std::string& file : asideFiles())
        contents.push_back(readFile(file));
    std::sort(contents.begin(), contents.end());
    // Five files for three earlier copies and two moves: nothing was overwritten and nothing was
    // dropped.
    EXPECT_EQ(contents,
              (std::vector<std::string>{"earlier 0", "earlier 1", "earlier 2", "garbage 0", "garbage 1"}));
}

TEST_F(PrefsFileTest, FilesAndDirectoriesArePrivate) {
    // With this mask new files would normally be readable by everyone, so the modes below can only
    // come from the store. The mask belongs to the whole process and is put back afterwards.
    const mode_t saved = umask(022);
    const std::string nested = dir_ + "/a/b/prefs.db";
    // Neither a nor b exists yet; the store makes both.
    auto store = PrefsStore::open(nested);
    store->setInt("score", 1);
    ASSERT_TRUE(store->commit());
    umask(saved);

    struct stat st;
    ASSERT_EQ(stat(nested.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The store is kept open here on purpose, since SQLite removes the "-wal" and "-shm" files
    // when the last connection closes. Only the bits for group and others are checked.
    for (const std::string& other : {nested + "-wal", nested + "-shm", dir_ + "/a", dir_ + "/a/b"}) {
        SCOPED_TRACE(other);
        ASSERT_EQ(stat(other.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 077, 0u);
    }
}

TEST_F(PrefsFileTest, AFailedCommitKeepsTheValuesForTheNextOne) {
    auto store = PrefsStore::open(path_);
    store->setInt("score", 1);
    ASSERT_TRUE(store->commit());

    // Another writer holds the database.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    // The write lock is held from here to the ROLLBACK, so the store can still read but not save.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    store->setInt("score", 500);
    store->setString("mode", "arcade");
    CapturedLog log;
    EXPECT_FALSE(store->commit());
    std::vector<std::string> lines = log.stop();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(path_), std::string::npos) << lines[0];
    // Both values are served from memory, so the game goes on with them although the file still
    // has the old score.
    EXPECT_EQ(store->getInt("score"), 500);
    EXPECT_EQ(store->getString("mode"), "arcade");
    EXPECT_TRUE(store->hasPendingWrites());

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Nothing is set again: this commit writes the 500 and "arcade" kept from the failed one.
    EXPECT_TRUE(store->commit());
    EXPECT_FALSE(store->hasPendingWrites());
    store.reset();
    auto reopened = PrefsStore::open(path_);
    EXPECT_EQ(reopened->getInt("score"), 500);
    EXPECT_EQ(reopened->getString("mode"), "arcade");
}

TEST_F(PrefsFileTest, AFileDamagedWhileOpenIsReplacedWithEverythingInMemory) {
    auto store = PrefsStore::open(path_);
    store->setInt("score", 40);
    store->setString("mode", "corner");
    ASSERT_TRUE(store->commit());

    // Another program points the key index at the table's own pages.
    sql(path_,
        "PRAGMA writable_schema=ON;"
        "UPDATE sqlite_master SET rootpage = (SELECT rootpage FROM sqlite_master WHERE name = 'prefs') "
        "WHERE name = 'sqlite_autoindex_prefs_1';"
        "PRAGMA schema_version = 100;");

    // The changed schema version makes the store's open connection load the altered schema, so the
    // next commit runs into the bad index.
    store->setInt("chance", 2);
    CapturedLog log;
    // Only chance is pending, but the damaged file is moved away, so the new one has to receive
    // score and mode as well. All three are checked after the reopen.
    EXPECT_TRUE(store->commit());
    std::vector<std::string> lines = log.stop();
    std::vector<std::string> aside = asideFiles();
    ASSERT_EQ(aside.size(), 1u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(aside[0]), std::string::npos) << lines[0];
    EXPECT_TRUE(store->isPersistent());
    EXPECT_FALSE(store->hasPendingWrites());
    store.reset();

    CapturedLog again;
    auto reopened = PrefsStore::open(path_);
    EXPECT_TRUE(again.stop().empty());
    EXPECT_EQ(reopened->getInt("score"), 40);
    EXPECT_EQ(reopened->getString("mode"), "corner");
    EXPECT_EQ(reopened->getInt("chance"), 2);
}

TEST_F(PrefsFileTest, APlaceThatCannotHoldADatabaseGivesAMemoryStore) {
    writeFile(dir_ + "/file", "mine");
    fs::create_directory(dir_ + "/folder");
    struct Case {
        const char* name;
        std::string path;
    };
    // The first has a plain file where a folder is needed, the second names a folder, and the
    // third gives nowhere to save.
    const std::vector<Case> cases = {
        {"under a file", dir_ + "/file/prefs.db"},
        {"a directory", dir_ + "/folder"},
        {"no path", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CapturedLog log;
        auto store = PrefsStore::open(c.path);
        EXPECT_FALSE(store->isPersistent());
        EXPECT_FALSE(store->whyNotSaved().empty());
        store->setInt("score", 3);
        EXPECT_EQ(store->getInt("score"), 3);
        // Never a save that did not happen: the value stays pending for a later try.
        EXPECT_FALSE(store->commit());
        EXPECT_TRUE(store->hasPendingWrites());
        // Without this, closing the store would still have the value to save.
        store->discardPending();
        store.reset();
        // Opening, the failed commit and closing together give one line.
        EXPECT_EQ(log.stop().size(), 1u);
    }
    EXPECT_EQ(readFile(dir_ + "/file"), "mine");
    EXPECT_TRUE(fs::is_directory(dir_ + "/folder"));
    EXPECT_TRUE(asideFiles().empty());
}

TEST_F(PrefsFileTest, RowsThatDoNotFitAreSkippedAndLaterOverwritten) {
    {
        auto store = PrefsStore::open(path_);
        store->setInt("good", 5);
        store->setString("mode", "penalty");
    }
    // Kind 7 is neither integer (0) nor text (1), and 4294967296 does not fit 32 bits. SQLite
    // stores 'abc' and 1.5 as they are even in an INTEGER column, so both reach the reader. The
    // last row claims to be text but has none.
    sql(path_, "INSERT INTO prefs VALUES('badkind', 7, 1, NULL);"
               "INSERT INTO prefs VALUES('toobig', 0, 4294967296, NULL);"
               "INSERT INTO prefs VALUES('textint', 0, 'abc', NULL);"
               "INSERT INTO prefs VALUES('fraction', 0, 1.5, NULL);"
               "INSERT INTO prefs VALUES('notext', 1, NULL, NULL);");
    const std::vector<std::string> bad = {"badkind", "toobig", "textint", "fraction", "notext"};
    {
        CapturedLog log;
        auto store = PrefsStore::open(path_);
        std::vector<std::string> lines = log.stop();
        EXPECT_EQ(lines.size(), bad.size());
        for (const std::string& key : bad) {
            // Each skipped key is named, in quotes, in exactly one line.
            EXPECT_EQ(std::count_if(
                          lines.begin(), lines.end(),
                          [&](const std::string& l) { return l.find("'" + key + "'") != std::string::npos; }),
                      1)
                << key;
            EXPECT_FALSE(store->storedKind(key).has_value()) << key;
        }
        EXPECT_EQ(store->getInt("good"), 5);
        EXPECT_EQ(store->getString("mode"), "penalty");
        EXPECT_EQ(store->list().size(), 2u);
        // The skipped row is still in the file, so this save has to replace it and not fail on the
        // duplicate key. Closing the store at the end of the scope does the writing.
        store->setInt("toobig", 3);
    }
    CapturedLog log;
    auto store = PrefsStore::open(path_);
    // Four lines where there were five: toobig now reads as 3, and the other four rows are still
    // there and still skipped.
    EXPECT_EQ(log.stop().size(), bad.size() - 1);
    EXPECT_EQ(store->getInt("toobig"), 3);
    EXPECT_TRUE(asideFiles().empty());
}

TEST_F(PrefsFileTest, PrefsRoutesToTheInstalledStore) {
    // Prefs is given a plain pointer, so the store is declared first and outlives it.
    auto file = PrefsStore::open(path_);
    Prefs prefs;
    prefs.install(file.get());
    EXPECT_EQ(&prefs.store(), file.get());
    prefs.setInt("score", 7);
    prefs.setString("mode", "nomiss");
    EXPECT_EQ(file->getInt("score"), 7);
    EXPECT_TRUE(prefs.commit());
    EXPECT_FALSE(file->hasPendingWrites());
    // With nothing pending, a commit still counts as a success.
    EXPECT_TRUE(prefs.commit());

    // Uninstalled, calls reach a fresh memory store and leave the file's alone.
    prefs.install(nullptr);
    EXPECT_FALSE(prefs.store().isPersistent());
    EXPECT_EQ(prefs.getInt("score"), 0);
    EXPECT_EQ(prefs.getString("mode"), "");
    prefs.setInt("score", 1);
    // Uninstalling a second time starts another empty memory store, so the 1 set just above is
    // gone.
    prefs.install(nullptr);
    EXPECT_EQ(prefs.getInt("score"), 0);
    EXPECT_EQ(file->getInt("score"), 7);
}

TEST(PrefsStoreTest, DefaultPathFollowsTheDataDirectory) {
    struct Case {
        std::optional<std::string> dataHome;
        std::optional<std::string> home;
        std::string expected;
    };
    // An absolute XDG_DATA_HOME wins. Unset, empty or relative, it is passed over for the folder
    // under HOME, and with neither variable the path is empty.
    const std::vector<Case> cases = {
        {"/data", "/home/u", "/data/topbin/prefs.db"},
        {std::nullopt, "/home/u", "/home/u/.local/share/topbin/prefs.db"},
        {"", "/home/u", "/home/u/.local/share/topbin/prefs.db"},
        {"relative/dir", "/home/u", "/home/u/.local/share/topbin/prefs.db"},
        {std::nullopt, std::nullopt, ""},
    };
    // The value is copied into a string because the pointer from getenv may stop being valid once
    // the variable is changed.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    // An absent value removes the variable, which is a different case from setting it to an empty
    // text.
    auto put = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            setenv(name, v->c_str(), 1);
        else
            unsetenv(name);
    };
    const auto savedDataHome = saved("XDG_DATA_HOME");
    const auto savedHome = saved("HOME");
    for (const Case& c : cases) {
        put("XDG_DATA_HOME", c.dataHome);
        put("HOME", c.home);
        EXPECT_EQ(PrefsStore::defaultPath(), c.expected) << c.dataHome.value_or("(unset)");
    }
    // The environment is shared by the whole process, so it is put back for the tests that follow.
    put("XDG_DATA_HOME", savedDataHome);
    put("HOME", savedHome);
}

} // namespace
} // namespace topbin
