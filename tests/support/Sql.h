#pragma once
// Statements run on a database file directly, as a hand edit or a second process would.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace topbin::test {

inline void sql(const std::string& path, const char* statements) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

/// One key of the store file as the sqlite3 client shows it; "-" when absent or unreadable.
inline std::string storedValue(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    std::string value = "-";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT coalesce(sval, ival) FROM prefs WHERE key = ?", -1, &q, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(q, 1, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(q) == SQLITE_ROW) {
                const unsigned char* text = sqlite3_column_text(q, 0);
                value = text ? reinterpret_cast<const char*>(text) : "";
            }
        }
        sqlite3_finalize(q);
    }
    sqlite3_close(db);
    return value;
}

} // namespace topbin::test
