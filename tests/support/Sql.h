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

} // namespace topbin::test
