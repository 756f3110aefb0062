// tests/engine/prefs/RawSql.hpp — raw SQL on a database file, to forge files the store never writes.
#pragma once
#include <string>

namespace prefs_test {

// Runs `sql` (one or more statements) on the database at `file`; "" on success, else the error.
std::string rawSql(const std::string& file, const std::string& sql);

} // namespace prefs_test
