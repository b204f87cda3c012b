#include "engine/prefs/PrefsStore.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace topbin {
namespace {

// Long enough to ride out another process's commit (a `topbin prefs set` while the game runs),
// short enough that a frame's commit never stalls visibly.
constexpr int kBusyTimeoutMs = 100;

// The kind column of a row.
constexpr int kRowInt = 0;
constexpr int kRowText = 1;

constexpr const char* kCreateTable = "CREATE TABLE prefs("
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

// The file itself is damaged, as opposed to busy, full or out of memory.
bool isDamage(int rc) {
    switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
        return true;
    default:
        return false;
    }
}

std::string columnText(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return text ? std::string(text, std::size_t(sqlite3_column_bytes(s, column))) : std::string();
}

std::string errnoText(int error) { return std::strerror(error); }

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Parent directories are private like the file itself.
bool makeParentDirectories(const std::string& path, std::string& reason) {
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (parent.empty()) return true;
    std::filesystem::path partial;
    for (const auto& part : parent) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            reason = "cannot create " + partial.string() + ": " + errnoText(errno);
            return false;
        }
    }
    struct stat st;
    if (::stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        reason = parent.string() + " is not a directory";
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

} // namespace

struct PrefsStore::Database {
    sqlite3* db = nullptr;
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

    /// What a failed SQLite call means for the file: unusable, or only busy or short of resources.
    static Outcome failed(int rc, std::string& reason);
    static Outcome createFile(const std::string& path, std::string& reason);
    Outcome open(const std::string& path, std::string& reason);
    Outcome checkIntegrity(std::string& reason);
    Outcome checkShape(std::string& reason);
    Outcome startJournal(const std::string& path, std::string& reason);
    Outcome readRows(const std::string& path, Map& values, std::string& reason);
    /// Reads a row's value; nullptr, or why the row does not fit.
    static const char* rowValue(sqlite3_stmt* s, Value& value);
};

// Short bucket chains: each step along one costs libstdc++ a division, and the game reads some
// keys dozens of times a frame.
PrefsStore::PrefsStore() { values_.max_load_factor(0.25f); }

PrefsStore::~PrefsStore() {
    if (db_ && hasPendingWrites()) commit();
}

const std::string& PrefsStore::emptyText() {
    static const std::string empty;
    return empty;
}

std::unique_ptr<PrefsStore> PrefsStore::inMemory() { return std::unique_ptr<PrefsStore>(new PrefsStore()); }

std::string PrefsStore::defaultPath() {
    // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules ask.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return std::string(data) + "/topbin/prefs.db";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/.local/share/topbin/prefs.db";
    return {};
}

std::unique_ptr<PrefsStore> PrefsStore::open(const std::string& path) {
    std::unique_ptr<PrefsStore> store(new PrefsStore());
    if (path.empty()) {
        Log::error("prefs: no place for the preference database; keeping preferences in memory only");
        return store;
    }
    std::string reason;
    if (!makeParentDirectories(path, reason)) {
        Log::error("prefs: " + reason + "; keeping preferences in memory only");
        return store;
    }
    Outcome outcome = store->attach(path, reason);
    if (outcome == Outcome::Unusable) {
        std::string aside, moveError;
        if (!moveAside(path, aside, moveError)) {
            Log::error("prefs: " + path + " is not a usable preference database (" + reason +
                       ") and cannot be moved aside (" + moveError + "); keeping preferences in memory only");
            return store;
        }
        Log::error("prefs: " + path + " is not a usable preference database (" + reason + "); moved it to " +
                   aside + " and starting from defaults");
        outcome = store->attach(path, reason);
    }
    if (outcome != Outcome::Ok) {
        store->dropToMemory();
        Log::error("prefs: cannot use " + path + " (" + reason + "); keeping preferences in memory only");
    }
    return store;
}

// Each step of attach() returns Ok or why the file cannot be used; `reason` says what failed.

PrefsStore::Outcome PrefsStore::Database::failed(int rc, std::string& reason) {
    if (reason.empty()) reason = sqlite3_errstr(rc);
    switch (rc & 0xff) {
    // The file may be fine; someone else holds it, or we are short of resources.
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_INTERRUPT:
        return Outcome::Unavailable;
    default:
        return Outcome::Unusable;
    }
}

PrefsStore::Outcome PrefsStore::Database::createFile(const std::string& path, std::string& reason) {
    struct stat st;
    const bool existed = ::stat(path.c_str(), &st) == 0;
    if (existed && !S_ISREG(st.st_mode)) {
        reason = "not a regular file";
        return Outcome::Unavailable;
    }
    // Created here so that it is private from the start; SQLite gives its -wal and -shm files the
    // same mode.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        reason = errnoText(errno);
        return existed ? Outcome::Unusable : Outcome::Unavailable;
    }
    ::close(fd);
    return Outcome::Ok;
}

PrefsStore::Outcome PrefsStore::Database::open(const std::string& path, std::string& reason) {
    // "./" keeps a relative name such as "file:x" from being read as a URI.
    const std::string name = path.front() == '/' ? path : "./" + path;
    int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        return failed(rc, reason);
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Closing would otherwise checkpoint into, and delete the WAL of, a file we are about to
    // reject and move aside; it is turned back on once the file has proved to be ours.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // A file from elsewhere cannot rewrite its own schema behind our checks.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    return Outcome::Ok;
}

PrefsStore::Outcome PrefsStore::Database::checkIntegrity(std::string& reason) {
    // The first read is where a file that is not a database shows itself. The full check, because
    // the quick one misses an index out of step with its table, which only the next write finds;
    // on a file this small it costs well under a millisecond.
    Statement check = prepare("PRAGMA integrity_check(1)", reason);
    if (!check) return failed(sqlite3_errcode(db), reason);
    int rc = stepOnce(db, check.get(), reason);
    if (rc != SQLITE_ROW) return failed(rc, reason);
    std::string verdict = columnText(check.get(), 0);
    if (verdict != "ok") {
        reason = "integrity check: " + verdict;
        return Outcome::Unusable;
    }
    return Outcome::Ok;
}

PrefsStore::Outcome PrefsStore::Database::checkShape(std::string& reason) {
    // Our table with exactly our columns, or an empty database we may fill. Nothing is written
    // before this passes, so a file we reject is moved aside exactly as we found it.
    {
        // Our table and the index of its key, and nothing else: no view or trigger of someone
        // else's runs when we write.
        Statement schema = prepare("SELECT count(*), "
                                   "coalesce(sum(type = 'table' AND name = 'prefs'), 0), "
                                   "coalesce(sum(type = 'index' AND tbl_name = 'prefs' AND sql IS NULL), 0) "
                                   "FROM sqlite_master",
                                   reason);
        if (!schema) return failed(sqlite3_errcode(db), reason);
        int rc = stepOnce(db, schema.get(), reason);
        if (rc != SQLITE_ROW) return failed(rc, reason);
        const int objects = sqlite3_column_int(schema.get(), 0);
        const int tables = sqlite3_column_int(schema.get(), 1);
        const int keyIndexes = sqlite3_column_int(schema.get(), 2);
        if (objects > 0 && (tables != 1 || objects != tables + keyIndexes)) {
            reason = tables == 0 ? "it holds other tables but no preference table"
                                 : "it holds more than the preference table";
            return Outcome::Unusable;
        }
        if (objects == 0 && sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK) {
            reason = sqlite3_errmsg(db);
            return failed(sqlite3_errcode(db), reason);
        }
    }
    {
        Statement info = prepare("PRAGMA table_info(prefs)", reason);
        if (!info) return failed(sqlite3_errcode(db), reason);
        std::vector<std::string> names;
        int rc;
        while ((rc = stepOnce(db, info.get(), reason)) == SQLITE_ROW)
            names.push_back(columnText(info.get(), 1));
        if (rc != SQLITE_DONE) return failed(rc, reason);
        if (!std::equal(names.begin(), names.end(), std::begin(kColumns), std::end(kColumns))) {
            reason = "the preference table has the wrong columns";
            return Outcome::Unusable;
        }
    }
    // Preparing the upsert also proves that key is unique.
    upsert = prepare(kUpsert, reason);
    if (!upsert) {
        reason = "the preference table has the wrong shape: " + reason;
        return Outcome::Unusable;
    }
    return Outcome::Ok;
}

PrefsStore::Outcome PrefsStore::Database::startJournal(const std::string& path, std::string& reason) {
    // With WAL, a commit is in the OS's hands once it returns, so a killed process loses nothing;
    // NORMAL only gives up durability against power loss, and saves an fsync per frame.
    {
        Statement wal = prepare("PRAGMA journal_mode=WAL", reason);
        if (!wal) return failed(sqlite3_errcode(db), reason);
        int rc = stepOnce(db, wal.get(), reason);
        if (rc != SQLITE_ROW) return failed(rc, reason);
        std::string mode = columnText(wal.get(), 0);
        if (mode != "wal") Log::warning("prefs: " + path + " stays in journal mode " + mode + " (no WAL)");
    }
    if (sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
        reason = sqlite3_errmsg(db);
        return failed(sqlite3_errcode(db), reason);
    }

    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    begin = prepare("BEGIN IMMEDIATE", reason);
    commit = prepare("COMMIT", reason);
    rollback = prepare("ROLLBACK", reason);
    if (!begin || !commit || !rollback) return failed(sqlite3_errcode(db), reason);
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

PrefsStore::Outcome PrefsStore::Database::readRows(const std::string& path, Map& values,
                                                   std::string& reason) {
    // A hand-edited row that does not fit is skipped, not fatal: the rest of the progress loads,
    // and the row stays in the file until the game writes that key.
    Statement rows = prepare("SELECT key, kind, ival, sval FROM prefs", reason);
    if (!rows) return failed(sqlite3_errcode(db), reason);
    sqlite3_stmt* s = rows.get();
    int rc;
    while ((rc = stepOnce(db, s, reason)) == SQLITE_ROW) {
        std::string key = columnText(s, 0);
        auto skip = [&](const char* why) {
            Log::warning("prefs: ignoring the row '" + key + "' of " + path + " (" + why + ")");
        };
        if (sqlite3_column_type(s, 0) != SQLITE_TEXT) {
            skip("the key is not a text");
            continue;
        }
        Value value;
        if (const char* why = rowValue(s, value)) {
            skip(why);
            continue;
        }
        values.insert_or_assign(std::move(key), std::move(value));
    }
    if (rc != SQLITE_DONE) {
        values.clear();
        return failed(rc, reason);
    }
    return Outcome::Ok;
}

PrefsStore::Outcome PrefsStore::attach(const std::string& path, std::string& reason) {
    dropToMemory();
    reason.clear();
    auto db = std::make_unique<Database>();
    Outcome outcome = Database::createFile(path, reason);
    if (outcome == Outcome::Ok) outcome = db->open(path, reason);
    if (outcome == Outcome::Ok) outcome = db->checkIntegrity(reason);
    if (outcome == Outcome::Ok) outcome = db->checkShape(reason);
    if (outcome == Outcome::Ok) outcome = db->startJournal(path, reason);
    if (outcome == Outcome::Ok) outcome = db->readRows(path, values_, reason);
    if (outcome != Outcome::Ok) return outcome;
    db_ = std::move(db);
    path_ = path;
    return Outcome::Ok;
}

void PrefsStore::dropToMemory() {
    values_.clear();
    dirty_.clear();
    db_.reset();
    path_.clear();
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
    if (db_) {
        std::string reason;
        int rc = writePending(reason);
        if (rc != SQLITE_DONE && isDamage(rc)) rc = rescue(reason);
        if (rc != SQLITE_DONE) {
            Log::error("prefs: cannot save to " + path_ + " (" + reason +
                       "); the values stay in memory and are retried at the next commit");
            return false;
        }
    }
    for (Map::value_type* entry : dirty_)
        entry->second.dirty = false;
    dirty_.clear();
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
    const std::string path = path_;
    Map kept = std::move(values_);
    // Leave the damaged file and its WAL exactly as they are.
    sqlite3_db_config(db_->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    dropToMemory();
    std::string aside, moveError;
    const bool moved = moveAside(path, aside, moveError);
    if (moved) {
        Log::error("prefs: " + path + " became unusable (" + reason + "); moved it to " + aside +
                   " and saving every value to a fresh one");
    }
    const bool attached = moved && attach(path, reason) == Outcome::Ok;
    if (!attached) {
        dropToMemory();
        Log::error("prefs: " + path + " became unusable (" + (moved ? reason : moveError) +
                   "); keeping preferences in memory only");
    }
    // Whatever the fresh file was given at attach is older than what we hold.
    values_ = std::move(kept);
    dirty_.clear();
    for (auto& entry : values_) {
        entry.second.dirty = true;
        dirty_.push_back(&entry);
    }
    return attached ? writePending(reason) : SQLITE_DONE;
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
