// tests/engine/prefs/RawSql.cpp — the tests' only direct use of SQLite: forging other programs' files.
#include "tests/engine/prefs/RawSql.hpp"

#include <sqlite3.h>

namespace prefs_test {

std::string rawSql(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    char* message = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    std::string error = rc == SQLITE_OK ? "" : (message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    sqlite3_close(db);
    return error;
}

} // namespace prefs_test
