#pragma once
// The preference store as the game sees it: one process-wide store behind static calls.

#include "engine/prefs/PrefsStore.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace topbin {

/// Main thread only. Until a store is installed, calls go to a private in-memory store, so tests
/// and tools that never install one still work.
class Prefs {
public:
    /// Routes every call to `store` (not owned; it must outlive its installation). nullptr goes back
    /// to a fresh in-memory store.
    static void install(PrefsStore* store);
    static PrefsStore& store() { return installed_ ? *installed_ : fallback(); }

    static std::int32_t getInt(std::string_view key) { return store().getInt(key); }
    static const std::string& getString(std::string_view key) { return store().getString(key); }
    static void setInt(std::string_view key, std::int32_t value) { store().setInt(key, value); }
    static void setString(std::string_view key, std::string_view value) { store().setString(key, value); }

    /// Called by the engine at the end of every frame; nothing happens when nothing was written.
    static bool commit() {
        PrefsStore& s = store();
        return !s.hasPendingWrites() || s.commit();
    }

private:
    static PrefsStore& fallback();
    // Constant-initialised, so calls made during other files' static initialisation are safe.
    static inline constinit PrefsStore* installed_ = nullptr;
};

} // namespace topbin
