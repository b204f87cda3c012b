#pragma once
// The preference store: 32-bit integers and texts by case-sensitive key. Reads come from memory;
// writes land in memory at once and reach the database file when commit() is called.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace topbin {

enum class PrefKind { Int, Text };

/// One stored value, as list() reports it. Only the field of `kind` is meaningful.
struct PrefEntry {
    std::string key;
    PrefKind kind = PrefKind::Int;
    std::int32_t intValue = 0;
    std::string textValue;
};

/// Main thread only. A key holds one value of one kind: writing an integer to a text key replaces
/// the text, and reading a key as the other kind gives that kind's default.
class PrefsStore {
public:
    /// Opens (or creates, mode 0600, with its parent directories) the database at `path` and loads
    /// every value. Only a file that is not an SQLite database, or fails SQLite's integrity check,
    /// is moved aside to "<path>.corrupt-<YYYYMMDD-HHMMSS>" and a fresh one started. A file that is
    /// intact but cannot be written (read-only, another user's, locked, a full disk, another
    /// program's tables) is read as far as it can be and left as it is: whyNotSaved() says why,
    /// and every commit tries to open it again. A symbolic link is refused, not followed. Never
    /// fails; each problem is one line in the log.
    static std::unique_ptr<PrefsStore> open(const std::string& path);
    /// A store that never touches the disk.
    static std::unique_ptr<PrefsStore> inMemory();
    /// $XDG_DATA_HOME/topbin/prefs.db, else $HOME/.local/share/topbin/prefs.db; empty when neither
    /// is set.
    static std::string defaultPath();

    /// Commits what is still pending.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    /// The stored integer; 0 when absent or when the key holds a text.
    std::int32_t getInt(std::string_view key) const {
        auto it = values_.find(key);
        return it != values_.end() && it->second.kind == PrefKind::Int ? it->second.intValue : 0;
    }
    /// The stored text; empty when absent or when the key holds an integer. The reference stays
    /// valid for the store's life; its contents change when the key is written.
    const std::string& getString(std::string_view key) const {
        auto it = values_.find(key);
        return it != values_.end() && it->second.kind == PrefKind::Text ? it->second.text : emptyText();
    }
    void setInt(std::string_view key, std::int32_t value);
    void setString(std::string_view key, std::string_view value);

    /// Writes every value changed since the last successful commit in one transaction. Returns
    /// false, and logs when the reason is new, when the values did not reach the file; they stay
    /// pending for the next commit, which first opens the file again if it had to let it go. A
    /// store kept in memory by choice (inMemory()) always succeeds.
    bool commit();
    bool hasPendingWrites() const { return !dirty_.empty(); }
    /// Forgets that values are pending (they stay readable): for a caller that has reported the
    /// failed commit and must not have the closing store save them behind its back.
    void discardPending();
    /// How long a commit waits for another program's write to finish, in milliseconds.
    void setBusyTimeout(int ms);

    /// Every stored value, sorted by key.
    std::vector<PrefEntry> list() const;
    /// The kind the key holds, or nothing when it was never written.
    std::optional<PrefKind> storedKind(std::string_view key) const;

    /// Whether values reach a file now (false for inMemory(), and while the file cannot be written).
    bool isPersistent() const { return db_ != nullptr; }
    /// Why values written now would not reach the file, in one line a player can read ("the file
    /// is read-only"); empty while they do, and for inMemory().
    const std::string& whyNotSaved() const { return problem_; }
    /// Whether the file's values were read (false while it cannot be read at all: another user's,
    /// locked, damaged and stuck in place), so that a 0 read is not taken for a stored 0.
    bool hasRead() const { return read_ || path_.empty(); }
    /// The database file asked for; empty for inMemory().
    const std::string& path() const { return path_; }

private:
    struct Value {
        PrefKind kind = PrefKind::Int;
        std::int32_t intValue = 0;
        std::string text;
        bool dirty = false;
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    using Map = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
    struct Database;
    /// How far a file could be used: fully, read but not written, not at all for now (busy or
    /// short of something), or damaged.
    enum class Outcome { Ok, ReadOnly, Busy, Unavailable, Corrupt };

    PrefsStore();
    static const std::string& emptyText();
    Map::iterator slot(std::string_view key);
    void markDirty(Map::value_type& entry);
    Outcome attach(const std::string& path, Map& values, std::string& reason);
    Outcome attachWaiting(const std::string& path, Map& values, std::string& reason, int waitMs);
    Outcome prepareFile(const std::string& path, std::string& why);
    void openFile();
    bool reopen();
    void cannotSave(const std::string& why);
    /// How long SQLite waits for a lock: the full time while all is well, not at all while the
    /// file is known to be held, so that a frame's retry never stalls the game.
    int waitMs() const { return problem_.empty() ? busyTimeoutMs_ : 0; }
    int writePending(std::string& reason);
    int rescue(std::string& reason);

    Map values_;
    // Nodes of values_ (never erased, so the pointers stay valid) written since the last commit.
    std::vector<Map::value_type*> dirty_;
    std::unique_ptr<Database> db_;
    std::string path_;
    std::string problem_;
    std::string logged_; ///< the last problem logged, so that a frame's retry does not repeat it
    int busyTimeoutMs_;
    bool read_ = false;
};

} // namespace topbin
