#include "engine/prefs/PrefsStore.h"

#include "engine/platform/DataFolders.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace topbin {
namespace {

// Long enough to ride out another process's commit (a `topbin prefs set` while the game runs),
// short enough that a frame's commit never stalls visibly.
constexpr int kBusyTimeoutMs = 100;
// At open nothing is on screen yet: several first runs at once (parallel `prefs set`) wait for
// each other's creation of the file rather than give up.
constexpr int kOpenWaitMs = 3000;

// The kind column of a row.
constexpr int kRowInt = 0;
constexpr int kRowText = 1;

// IF NOT EXISTS: two first runs may both find the file empty.
constexpr const char* kCreateTable = "CREATE TABLE IF NOT EXISTS prefs("
                                     "key TEXT PRIMARY KEY NOT NULL, "
                                     "kind INTEGER NOT NULL, "
                                     "ival INTEGER, "
                                     "sval TEXT)";
constexpr const char* kColumns[] = {"key", "kind", "ival", "sval"};
constexpr const char* kUpsert = "INSERT INTO prefs(key, kind, ival, sval) VALUES(?1, ?2, ?3, ?4) "
                                "ON CONFLICT(key) DO UPDATE SET "
                                "kind = excluded.kind, ival = excluded.ival, sval = excluded.sval";

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Steps once; on an error, `reason` gets the connection's message.
int stepOnce(sqlite3* db, sqlite3_stmt* s, std::string& reason) {
    int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) reason = sqlite3_errmsg(db);
    return rc;
}

// Runs a prepared statement to the end and resets it for the next use. Returns SQLITE_DONE or the
// error.
int runToEnd(sqlite3* db, sqlite3_stmt* s, std::string& reason) {
    int rc;
    while ((rc = stepOnce(db, s, reason)) == SQLITE_ROW) {
    }
    sqlite3_reset(s);
    return rc;
}

// The file itself is damaged, as opposed to busy, full, read-only or out of memory.
bool isDamage(int rc) {
    switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return true;
    default:
        return false;
    }
}

bool isBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

std::string columnText(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return text ? std::string(text, std::size_t(sqlite3_column_bytes(s, column))) : std::string();
}

std::string errnoText(int error) { return std::strerror(error); }

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string folderOf(const std::string& path) {
    std::string parent = std::filesystem::path(path).parent_path().string();
    return parent.empty() ? "." : parent;
}

// Why a file that SQLite opened read-only, or refused to write, cannot be written; empty when
// the file and its folder both look writable.
std::string whyReadOnly(const std::string& path) {
    if (::access(path.c_str(), W_OK) != 0) {
        if (errno == EROFS) return "the disk is read-only";
        struct stat st;
        if (::stat(path.c_str(), &st) == 0 && st.st_uid != ::geteuid())
            return "the save file belongs to another user";
        return "the save file is read-only";
    }
    if (::access(folderOf(path).c_str(), W_OK) != 0)
        return errno == EROFS ? "the disk is read-only" : "the save file's folder is read-only";
    return {};
}

// What an SQLite failure means for the player, in a few words.
std::string describe(int rc, int systemError, const std::string& path, const std::string& message) {
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "another program is using the save file";
    case SQLITE_FULL:
        return "the disk is full";
    case SQLITE_NOMEM:
        return "out of memory";
    case SQLITE_READONLY: {
        std::string why = whyReadOnly(path);
        return why.empty() ? "the save file cannot be written (" + message + ")" : why;
    }
    default:
        break;
    }
    switch (systemError) {
    case ENOSPC:
    case EDQUOT:
        return "the disk is full";
    case EFBIG:
        return "the save file has reached its size limit";
    case EROFS:
        return "the disk is read-only";
    case EACCES:
    case EPERM: {
        if (::access(path.c_str(), R_OK) != 0) {
            struct stat st;
            if (::stat(path.c_str(), &st) == 0 && st.st_uid != ::geteuid())
                return "the save file belongs to another user";
            return "the save file cannot be read";
        }
        std::string why = whyReadOnly(path);
        return why.empty() ? "permission denied" : why;
    }
    case 0:
        return message;
    default:
        return message + " (" + errnoText(systemError) + ")";
    }
}

// A name SQLite reads as a URI, for the read-only ways in.
std::string uriOf(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (unsigned char c : std::filesystem::absolute(path).string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
            uri += char(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        }
    }
    return uri + "?" + query;
}

// Parent directories are private like the file itself.
bool makeParentDirectories(const std::string& path, std::string& reason) {
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (parent.empty()) return true;
    std::filesystem::path partial;
    for (const auto& part : parent) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            reason = (errno == EACCES || errno == EROFS ? "the save file's folder cannot be created ("
                                                        : "cannot create ") +
                     partial.string() + ": " + errnoText(errno) +
                     (errno == EACCES || errno == EROFS ? ")" : "");
            return false;
        }
    }
    struct stat st;
    if (::stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        reason = parent.string() + " is not a folder";
        return false;
    }
    return true;
}

// The companions SQLite keeps beside the file. A stale journal or WAL left beside a fresh
// database would be replayed into it, so they move together with the file.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

std::string timeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool moveAside(const std::string& path, std::string& aside, std::string& reason) {
    const std::string base = path + ".corrupt-" + timeStamp();
    aside = base;
    auto taken = [](const std::string& name) {
        if (exists(name)) return true;
        for (const char* suffix : kCompanions)
            if (exists(name + suffix)) return true;
        return false;
    };
    for (int n = 1; taken(aside); ++n)
        aside = base + "-" + std::to_string(n);
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        reason = errnoText(errno);
        return false;
    }
    for (const char* suffix : kCompanions) {
        std::string from = path + suffix;
        if (exists(from) && ::rename(from.c_str(), (aside + suffix).c_str()) != 0) {
            reason = "cannot move " + from + ": " + errnoText(errno);
            return false;
        }
    }
    return true;
}

// Group and others lose every bit; the owner keeps what it had (a store made read-only by hand
// stays so). Only our own files: another user's are theirs to set.
void tighten(const std::string& path, const struct stat& st, mode_t keep) {
    if ((st.st_mode & 077) != 0 && st.st_uid == ::geteuid()) ::chmod(path.c_str(), st.st_mode & keep);
}

// The folder is the store's own when nothing but the store and its companions lives in it; a
// shared folder (the home, /tmp) is left alone.
bool ownFolder(const std::string& folder, const std::string& fileName) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().filename().string().rfind(fileName, 0) != 0) return false;
    return !error;
}

} // namespace

struct PrefsStore::Database {
    sqlite3* db = nullptr;
    bool readOnly = false;
    int lastRc = SQLITE_OK; ///< the SQLite error behind the last Unavailable, or OK for our own refusals
    Statement begin, upsert, commit, rollback;

    ~Database() {
        begin.reset();
        upsert.reset();
        commit.reset();
        rollback.reset();
        sqlite3_close(db);
    }

    Statement prepare(const char* sql, std::string& reason) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
            reason = sqlite3_errmsg(db);
            sqlite3_finalize(s);
            return nullptr;
        }
        return Statement(s);
    }

    /// What a failed SQLite call means: damaged, busy, or unavailable for now; `why` says it in
    /// the player's words (the SQLite message itself for damage).
    Outcome failed(int rc, const std::string& path, std::string& why);
    Outcome connect(const std::string& name, int flags, int busyMs, const std::string& path,
                    std::string& why);
    Outcome load(const std::string& path, Map& values, std::string& why);
    Outcome checkIntegrity(const std::string& path, std::string& why);
    Outcome checkShape(const std::string& path, bool& hasTable, std::string& why);
    Outcome startJournal(const std::string& path, std::string& why);
    Outcome readRows(const std::string& path, Map& values, std::string& why);
    /// Reads a row's value; nullptr, or why the row does not fit.
    static const char* rowValue(sqlite3_stmt* s, Value& value);
};

// Short bucket chains: each step along one costs libstdc++ a division, and the game reads some
// keys dozens of times a frame.
PrefsStore::PrefsStore() : busyTimeoutMs_(kBusyTimeoutMs) { values_.max_load_factor(0.25f); }

PrefsStore::~PrefsStore() {
    // A lock that went away, or space freed, still saves the session at the end.
    if (!path_.empty() && hasPendingWrites()) commit();
}

const std::string& PrefsStore::emptyText() {
    static const std::string empty;
    return empty;
}

std::unique_ptr<PrefsStore> PrefsStore::inMemory() { return std::unique_ptr<PrefsStore>(new PrefsStore()); }

std::string PrefsStore::defaultPath() {
    const std::string folder = playerDataFolder();
    return folder.empty() ? folder : folder + "/prefs.db";
}

std::unique_ptr<PrefsStore> PrefsStore::open(const std::string& path) {
    std::unique_ptr<PrefsStore> store(new PrefsStore());
    if (path.empty()) {
        store->problem_ = "there is no folder to keep it in";
        Log::error("prefs: no place for the saved progress (neither XDG_DATA_HOME nor HOME is set); progress "
                   "will not be saved");
        return store;
    }
    store->path_ = path;
    store->openFile();
    return store;
}

void PrefsStore::discardPending() {
    for (Map::value_type* entry : dirty_)
        entry->second.dirty = false;
    dirty_.clear();
}

void PrefsStore::setBusyTimeout(int ms) {
    busyTimeoutMs_ = ms;
    if (db_) sqlite3_busy_timeout(db_->db, ms);
}

// Checks the place before SQLite sees it: no link is followed, a missing file is created private,
// and an existing one loses any access it gives to others.
PrefsStore::Outcome PrefsStore::prepareFile(const std::string& path, std::string& why) {
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            why = "the save file is a symbolic link, which the game does not follow";
            return Outcome::Unavailable;
        }
        if (!S_ISREG(st.st_mode)) {
            why = "the save file is not a regular file";
            return Outcome::Unavailable;
        }
        for (const char* suffix : kCompanions) {
            struct stat companion;
            const std::string name = path + suffix;
            if (::lstat(name.c_str(), &companion) != 0) continue;
            if (!S_ISREG(companion.st_mode)) {
                why = name + " is not a regular file";
                return Outcome::Unavailable;
            }
            tighten(name, companion, 0600);
        }
        tighten(path, st, 0600);
    } else if (errno != ENOENT) {
        why = "the save file cannot be looked at (" + errnoText(errno) + ")";
        return Outcome::Unavailable;
    } else {
        if (!makeParentDirectories(path, why)) return Outcome::Unavailable;
        // Created here so that it is private from the start; SQLite gives its -wal and -shm files
        // the same mode. O_EXCL: a file made meanwhile by another first run is simply used.
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) {
            why = errno == EACCES || errno == EROFS
                      ? (errno == EROFS ? "the disk is read-only" : "the save file's folder is read-only")
                      : "the save file cannot be created (" + errnoText(errno) + ")";
            return Outcome::Unavailable;
        }
        if (fd >= 0) ::close(fd);
    }
    const std::string folder = folderOf(path);
    struct stat dir;
    if (::stat(folder.c_str(), &dir) == 0 && (dir.st_mode & 077) &&
        ownFolder(folder, std::filesystem::path(path).filename().string()))
        tighten(folder, dir, 0700);
    return Outcome::Ok;
}

void PrefsStore::openFile() {
    std::string why;
    Map values;
    Outcome outcome = prepareFile(path_, why);
    if (outcome == Outcome::Ok) outcome = attachWaiting(path_, values, why, kOpenWaitMs);
    if (outcome == Outcome::Corrupt) {
        std::string aside, moveError;
        if (!moveAside(path_, aside, moveError)) {
            cannotSave("the save file is damaged (" + why + ") and cannot be moved aside (" + moveError +
                       ")");
            return;
        }
        Log::error("prefs: " + path_ + " is not a usable preference database (" + why + "); moved it to " +
                   aside + " and starting from defaults");
        outcome = prepareFile(path_, why);
        if (outcome == Outcome::Ok) outcome = attachWaiting(path_, values, why, kOpenWaitMs);
    }
    if (outcome == Outcome::Ok || outcome == Outcome::ReadOnly) {
        values_ = std::move(values);
        read_ = true;
    }
    if (outcome != Outcome::Ok) cannotSave(why);
}

void PrefsStore::cannotSave(const std::string& why) {
    problem_ = why;
    if (logged_ == why) return;
    logged_ = why;
    Log::error("prefs: cannot save to " + path_ + ": " + why +
               "; progress will not be saved until it can be");
}

PrefsStore::Outcome PrefsStore::attachWaiting(const std::string& path, Map& values, std::string& why,
                                              int waitMs) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::milliseconds(waitMs);
    // Spread out, so that first runs started together do not keep colliding.
    unsigned jitter = unsigned(::getpid()) * 2654435761u;
    while (true) {
        Outcome outcome = attach(path, values, why);
        if (outcome != Outcome::Busy || Clock::now() >= until) return outcome;
        jitter = jitter * 1103515245u + 12345u;
        std::this_thread::sleep_for(std::chrono::milliseconds(2 + (jitter >> 16) % 20));
    }
}

// Each step below returns Ok or how far the file can be used; `why` says what failed.

PrefsStore::Outcome PrefsStore::Database::failed(int rc, const std::string& path, std::string& why) {
    lastRc = rc;
    const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (isDamage(rc)) {
        why = message;
        return Outcome::Corrupt;
    }
    why = describe(rc, db ? sqlite3_system_errno(db) : 0, path, message);
    return isBusy(rc) ? Outcome::Busy : Outcome::Unavailable;
}

PrefsStore::Outcome PrefsStore::Database::connect(const std::string& name, int flags, int busyMs,
                                                  const std::string& path, std::string& why) {
    int rc = sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) return failed(rc, path, why);
    readOnly = sqlite3_db_readonly(db, "main") == 1;
    sqlite3_busy_timeout(db, busyMs);
    // Closing would otherwise checkpoint into, and delete the WAL of, a file we are about to
    // reject and move aside; it is turned back on once the file has proved to be ours.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // A file from elsewhere cannot rewrite its own schema behind our checks.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    return Outcome::Ok;
}

PrefsStore::Outcome PrefsStore::Database::checkIntegrity(const std::string& path, std::string& why) {
    // The first read is where a file that is not a database shows itself. The full check, because
    // the quick one misses an index out of step with its table, which only the next write finds;
    // on a file this small it costs well under a millisecond.
    Statement check = prepare("PRAGMA integrity_check(1)", why);
    if (!check) return failed(sqlite3_errcode(db), path, why);
    int rc = stepOnce(db, check.get(), why);
    if (rc != SQLITE_ROW) return failed(rc, path, why);
    std::string verdict = columnText(check.get(), 0);
    if (verdict != "ok") {
        why = "integrity check: " + verdict;
        return Outcome::Corrupt;
    }
    return Outcome::Ok;
}

PrefsStore::Outcome PrefsStore::Database::checkShape(const std::string& path, bool& hasTable,
                                                     std::string& why) {
    // Our table with exactly our columns. What else lives in the file (ANALYZE's statistics, a
    // user's index or table) is left alone; a file with tables but none of ours is another
    // program's, and stays untouched.
    {
        Statement schema =
            prepare("SELECT coalesce(sum(type = 'table' AND name = 'prefs'), 0), "
                    "coalesce(sum(type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'), 0) "
                    "FROM sqlite_master",
                    why);
        if (!schema) return failed(sqlite3_errcode(db), path, why);
        int rc = stepOnce(db, schema.get(), why);
        if (rc != SQLITE_ROW) return failed(rc, path, why);
        hasTable = sqlite3_column_int(schema.get(), 0) > 0;
        if (!hasTable && sqlite3_column_int(schema.get(), 1) > 0) {
            lastRc = SQLITE_OK;
            why = "the save file holds another program's tables, not saved progress";
            return Outcome::Unavailable;
        }
        if (!hasTable) return Outcome::Ok;
    }
    {
        Statement info = prepare("PRAGMA table_info(prefs)", why);
        if (!info) return failed(sqlite3_errcode(db), path, why);
        std::vector<std::string> names;
        int rc;
        while ((rc = stepOnce(db, info.get(), why)) == SQLITE_ROW)
            names.push_back(columnText(info.get(), 1));
        if (rc != SQLITE_DONE) return failed(rc, path, why);
        if (!std::equal(names.begin(), names.end(), std::begin(kColumns), std::end(kColumns))) {
            lastRc = SQLITE_OK;
            why = "the save file's table has other columns than the game's";
            return Outcome::Unavailable;
        }
    }
    // Preparing the upsert also proves that key is unique.
    std::string reason;
    upsert = prepare(kUpsert, reason);
    if (!upsert) {
        lastRc = SQLITE_OK;
        why = "the save file's table has another shape than the game's (" + reason + ")";
        return Outcome::Unavailable;
    }
    return Outcome::Ok;
}

PrefsStore::Outcome PrefsStore::Database::startJournal(const std::string& path, std::string& why) {
    if (sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed(sqlite3_errcode(db), path, why);
    if (!upsert && !(upsert = prepare(kUpsert, why))) return failed(sqlite3_errcode(db), path, why);
    // With WAL, a commit is in the OS's hands once it returns, so a killed process loses nothing;
    // NORMAL only gives up durability against power loss, and saves an fsync per frame.
    {
        Statement wal = prepare("PRAGMA journal_mode=WAL", why);
        if (!wal) return failed(sqlite3_errcode(db), path, why);
        int rc = stepOnce(db, wal.get(), why);
        if (rc != SQLITE_ROW) return failed(rc, path, why);
        std::string mode = columnText(wal.get(), 0);
        if (mode != "wal") Log::warning("prefs: " + path + " stays in journal mode " + mode + " (no WAL)");
    }
    if (sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed(sqlite3_errcode(db), path, why);

    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    begin = prepare("BEGIN IMMEDIATE", why);
    commit = prepare("COMMIT", why);
    rollback = prepare("ROLLBACK", why);
    if (!begin || !commit || !rollback) return failed(sqlite3_errcode(db), path, why);
    return Outcome::Ok;
}

const char* PrefsStore::Database::rowValue(sqlite3_stmt* s, Value& value) {
    const bool intKind = sqlite3_column_type(s, 1) == SQLITE_INTEGER && sqlite3_column_int64(s, 1) == kRowInt;
    const bool textKind =
        sqlite3_column_type(s, 1) == SQLITE_INTEGER && sqlite3_column_int64(s, 1) == kRowText;
    if (intKind) {
        sqlite3_int64 v = sqlite3_column_int64(s, 2);
        if (sqlite3_column_type(s, 2) != SQLITE_INTEGER || v < std::numeric_limits<std::int32_t>::min() ||
            v > std::numeric_limits<std::int32_t>::max())
            return "not a 32-bit integer";
        value.kind = PrefKind::Int;
        value.intValue = std::int32_t(v);
        return nullptr;
    }
    if (textKind) {
        if (sqlite3_column_type(s, 3) != SQLITE_TEXT) return "not a text";
        value.kind = PrefKind::Text;
        value.text = columnText(s, 3);
        return nullptr;
    }
    return "unknown kind";
}

PrefsStore::Outcome PrefsStore::Database::readRows(const std::string& path, Map& values, std::string& why) {
    // A hand-edited row that does not fit is skipped, not fatal: the rest of the progress loads,
    // and the row stays in the file until the game writes that key.
    Statement rows = prepare("SELECT key, kind, ival, sval FROM prefs", why);
    if (!rows) return failed(sqlite3_errcode(db), path, why);
    sqlite3_stmt* s = rows.get();
    int rc;
    while ((rc = stepOnce(db, s, why)) == SQLITE_ROW) {
        std::string key = columnText(s, 0);
        auto skip = [&](const char* reason) {
            Log::warning("prefs: ignoring the row '" + key + "' of " + path + " (" + reason + ")");
        };
        if (sqlite3_column_type(s, 0) != SQLITE_TEXT) {
            skip("the key is not a text");
            continue;
        }
        Value value;
        if (const char* reason = rowValue(s, value)) {
            skip(reason);
            continue;
        }
        values.insert_or_assign(std::move(key), std::move(value));
    }
    if (rc != SQLITE_DONE) {
        values.clear();
        return failed(rc, path, why);
    }
    return Outcome::Ok;
}

PrefsStore::Outcome PrefsStore::Database::load(const std::string& path, Map& values, std::string& why) {
    // Nothing is written before the file has passed the checks, so a file we reject is moved
    // aside, or left, exactly as we found it.
    bool hasTable = false;
    Outcome outcome = checkIntegrity(path, why);
    if (outcome == Outcome::Ok) outcome = checkShape(path, hasTable, why);
    if (outcome == Outcome::Ok && hasTable) outcome = readRows(path, values, why);
    if (outcome != Outcome::Ok) return outcome;
    if (readOnly) {
        why = whyReadOnly(path);
        if (why.empty()) why = "the save file cannot be written";
        return Outcome::ReadOnly;
    }
    outcome = startJournal(path, why);
    // Read, but refused the first write: keep what was read.
    return outcome == Outcome::Unavailable ? Outcome::ReadOnly : outcome;
}

PrefsStore::Outcome PrefsStore::attach(const std::string& path, Map& values, std::string& why) {
    values.clear();
    why.clear();
    auto db = std::make_unique<Database>();
    // "./" keeps a relative name such as "file:x" from being read as a URI.
    const std::string name = path.front() == '/' ? path : "./" + path;
    Outcome outcome = db->connect(name, SQLITE_OPEN_READWRITE, waitMs(), path, why);
    if (outcome == Outcome::Ok) outcome = db->load(path, values, why);
    if (outcome == Outcome::Ok) {
        db_ = std::move(db);
        return outcome;
    }
    const int rc = db->lastRc & 0xff;
    if (outcome != Outcome::Unavailable || !(rc == SQLITE_READONLY || rc == SQLITE_CANTOPEN ||
                                             rc == SQLITE_IOERR || rc == SQLITE_FULL || rc == SQLITE_PERM))
        return outcome;
    // Intact, as far as we know, but SQLite could not read it the usual way (a WAL file in a
    // read-only folder, a file size limit): read it read-only; without a WAL to replay, the main
    // file alone holds everything.
    const std::string first = why;
    std::vector<const char*> ways = {"mode=ro"};
    struct stat wal;
    if (::stat((path + "-wal").c_str(), &wal) != 0 || wal.st_size == 0) ways.push_back("immutable=1");
    for (const char* way : ways) {
        Database reader;
        std::string ignored;
        Outcome read =
            reader.connect(uriOf(path, way), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, waitMs(), path, ignored);
        if (read == Outcome::Ok) read = reader.load(path, values, ignored);
        if (read == Outcome::ReadOnly) {
            why = first;
            return Outcome::ReadOnly;
        }
        values.clear();
    }
    why = first;
    return outcome;
}

bool PrefsStore::reopen() {
    Map fresh;
    std::string why;
    Outcome outcome = prepareFile(path_, why);
    if (outcome == Outcome::Ok) outcome = attach(path_, fresh, why);
    if (outcome == Outcome::Corrupt) {
        // Everything it should hold is in memory already.
        std::string aside, moveError;
        if (moveAside(path_, aside, moveError)) {
            Log::error("prefs: " + path_ + " is not a usable preference database (" + why +
                       "); moved it to " + aside + " and saving every value to a fresh one");
            outcome = prepareFile(path_, why);
            if (outcome == Outcome::Ok) outcome = attach(path_, fresh, why);
            fresh.clear();
            for (auto& entry : values_)
                markDirty(entry);
        } else {
            why = "the save file is damaged and cannot be moved aside (" + moveError + ")";
        }
    }
    // What was saved meanwhile (by another program) replaces what we only read; our own writes
    // still pending stay on top.
    if (outcome == Outcome::Ok || outcome == Outcome::ReadOnly) read_ = true;
    for (auto& [key, value] : fresh) {
        auto it = values_.find(key);
        if (it == values_.end())
            values_.emplace(key, std::move(value));
        else if (!it->second.dirty)
            it->second = std::move(value);
    }
    if (outcome != Outcome::Ok) {
        cannotSave(why);
        return false;
    }
    return true;
}

PrefsStore::Map::iterator PrefsStore::slot(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) it = values_.emplace(std::string(key), Value{}).first;
    return it;
}

void PrefsStore::markDirty(Map::value_type& entry) {
    if (entry.second.dirty) return;
    entry.second.dirty = true;
    dirty_.push_back(&entry);
}

void PrefsStore::setInt(std::string_view key, std::int32_t value) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second.kind == PrefKind::Int && it->second.intValue == value) return;
    if (it == values_.end()) it = slot(key);
    Value& v = it->second;
    v.kind = PrefKind::Int;
    v.intValue = value;
    v.text.clear();
    markDirty(*it);
}

void PrefsStore::setString(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second.kind == PrefKind::Text && it->second.text == value) return;
    if (it == values_.end()) it = slot(key);
    Value& v = it->second;
    v.kind = PrefKind::Text;
    v.intValue = 0;
    v.text.assign(value);
    markDirty(*it);
}

bool PrefsStore::commit() {
    if (dirty_.empty()) return true;
    if (!db_) {
        if (path_.empty() && problem_.empty()) {
            discardPending(); // memory by choice: there is nowhere else to be
            return true;
        }
        if (path_.empty() || !reopen()) return false;
    }
    std::string reason;
    sqlite3_busy_timeout(db_->db, waitMs());
    int rc = writePending(reason);
    if (rc != SQLITE_DONE && isDamage(rc)) rc = rescue(reason);
    if (rc != SQLITE_DONE) {
        if (db_) {
            const std::string why = describe(rc, sqlite3_system_errno(db_->db), path_, reason);
            // Busy is worth another try on the same connection; anything else opens it afresh.
            if (!isBusy(rc)) db_.reset();
            cannotSave(why);
        }
        return false;
    }
    discardPending();
    if (!problem_.empty()) {
        sqlite3_busy_timeout(db_->db, busyTimeoutMs_);
        Log::info("prefs: saving to " + path_ + " again");
        problem_.clear();
        logged_.clear();
    }
    return true;
}

int PrefsStore::writePending(std::string& reason) {
    sqlite3* db = db_->db;
    auto abandon = [&](int rc) {
        if (!sqlite3_get_autocommit(db)) {
            std::string ignored;
            runToEnd(db, db_->rollback.get(), ignored);
        }
        return rc;
    };
    int rc = runToEnd(db, db_->begin.get(), reason);
    if (rc != SQLITE_DONE) return abandon(rc);
    sqlite3_stmt* upsert = db_->upsert.get();
    for (const Map::value_type* entry : dirty_) {
        const std::string& key = entry->first;
        const Value& v = entry->second;
        // The strings outlive the step, so SQLite need not copy them.
        sqlite3_bind_text(upsert, 1, key.data(), int(key.size()), SQLITE_STATIC);
        if (v.kind == PrefKind::Int) {
            sqlite3_bind_int(upsert, 2, kRowInt);
            sqlite3_bind_int(upsert, 3, v.intValue);
            sqlite3_bind_null(upsert, 4);
        } else {
            sqlite3_bind_int(upsert, 2, kRowText);
            sqlite3_bind_null(upsert, 3);
            sqlite3_bind_text(upsert, 4, v.text.data(), int(v.text.size()), SQLITE_STATIC);
        }
        rc = runToEnd(db, upsert, reason);
        if (rc != SQLITE_DONE) return abandon(rc);
    }
    rc = runToEnd(db, db_->commit.get(), reason);
    return rc == SQLITE_DONE ? rc : abandon(rc);
}

int PrefsStore::rescue(std::string& reason) {
    // The file went bad under us. Everything it should hold is in memory, so it moves aside like a
    // file found damaged at open, and a fresh one gets every value.
    // Leave the damaged file and its WAL exactly as they are.
    sqlite3_db_config(db_->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    db_.reset();
    for (auto& entry : values_)
        markDirty(entry);
    std::string aside, moveError;
    if (!moveAside(path_, aside, moveError)) {
        cannotSave("the save file became damaged (" + reason + ") and cannot be moved aside (" + moveError +
                   ")");
        return SQLITE_CANTOPEN;
    }
    Log::error("prefs: " + path_ + " became unusable (" + reason + "); moved it to " + aside +
               " and saving every value to a fresh one");
    // Whatever a fresh file holds is older than what we hold.
    Map ignored;
    std::string why;
    Outcome outcome = prepareFile(path_, why);
    if (outcome == Outcome::Ok) outcome = attach(path_, ignored, why);
    if (outcome != Outcome::Ok) {
        cannotSave(why);
        return SQLITE_CANTOPEN;
    }
    return writePending(reason);
}

std::vector<PrefEntry> PrefsStore::list() const {
    std::vector<PrefEntry> entries;
    entries.reserve(values_.size());
    for (const auto& [key, v] : values_)
        entries.push_back({key, v.kind, v.intValue, v.text});
    std::sort(entries.begin(), entries.end(),
              [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; });
    return entries;
}

std::optional<PrefKind> PrefsStore::storedKind(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second.kind;
}

} // namespace topbin
