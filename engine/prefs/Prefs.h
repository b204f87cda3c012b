#pragma once
// The preference store as the game sees it: each engine has one binding, reached by components
// through Component::prefs().

#include "engine/prefs/PrefsStore.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace topbin {

/// Main thread only. Until a store is installed, calls go to a private in-memory store, so tests
/// and tools that never install one still work.
class Prefs {
public:
    Prefs();
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    /// Routes every call to `store` (not owned; it must outlive its installation). nullptr goes back
    /// to a fresh in-memory store.
    void install(PrefsStore* store);
    PrefsStore& store() { return installed_ ? *installed_ : *fallback_; }

    std::int32_t getInt(std::string_view key) { return store().getInt(key); }
    const std::string& getString(std::string_view key) { return store().getString(key); }
    void setInt(std::string_view key, std::int32_t value) { store().setInt(key, value); }
    void setString(std::string_view key, std::string_view value) { store().setString(key, value); }

    /// Called at the end of every frame; nothing happens when nothing was written.
    bool commit() {
        PrefsStore& s = store();
        return !s.hasPendingWrites() || s.commit();
    }
    /// Why progress will not be saved, once per installed store: when it cannot be written from
    /// the start, or after the first commit that failed. Empty otherwise.
    std::optional<std::string> takeUnsavedNotice();

private:
    PrefsStore* installed_ = nullptr;
    bool noticeGiven_ = false;
    std::unique_ptr<PrefsStore> fallback_;
};

} // namespace topbin
