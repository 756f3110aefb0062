// engine/data/JsonErrors.hpp — the error lines of a data file's reader: "FILE:/pointer (line N): what".
#pragma once
#include "engine/data/JsonValue.hpp"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Gathers a reader's errors into the caller's list, each naming the file, the JSON pointer of the
// value ("/" for the root) and its line. Careful: `errors` must outlive the reader.
class JsonErrors {
public:
    JsonErrors(std::string file, std::vector<std::string>& errors);

    // Adds the line; false, so that a check can return it.
    bool error(const std::string& ptr, const JsonValue& at, const std::string& what);
    // The same with "expected WHAT" as JsonValue::expected words it for `at`.
    bool expected(const std::string& ptr, const JsonValue& at, const std::string& what);
    // Every key of `obj` must be one of `allowed`; each other one is an "unknown key" error in `what`.
    bool onlyKeys(const JsonValue& obj, const std::string& ptr,
                  std::initializer_list<std::string_view> allowed, const char* what);
    // The pointer of `key` under `ptr`, escaped.
    static std::string child(const std::string& ptr, std::string_view key);

private:
    std::string file_;
    std::vector<std::string>& errors_;
};

} // namespace engine
