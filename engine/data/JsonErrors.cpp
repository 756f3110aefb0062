// engine/data/JsonErrors.cpp — the error lines of a data file's reader.
#include "engine/data/JsonErrors.hpp"

#include <algorithm>

namespace engine {

// Turns a reader's findings into text lines appended to the vector the caller passed in; expected
// and onlyKeys both end in error, so the line format lives in one place.
JsonErrors::JsonErrors(std::string file, std::vector<std::string>& errors)
    : file_(std::move(file)), errors_(errors) {}

bool JsonErrors::error(const std::string& ptr, const JsonValue& at, const std::string& what) {
    errors_.push_back(file_ + ":" + (ptr.empty() ? "/" : ptr) + " (line " + std::to_string(at.line) +
                      "): " + what);
    return false;
}

bool JsonErrors::expected(const std::string& ptr, const JsonValue& at, const std::string& what) {
    return error(ptr, at, at.expected(what));
}

bool JsonErrors::onlyKeys(const JsonValue& obj, const std::string& ptr,
                          std::initializer_list<std::string_view> allowed, const char* what) {
    bool ok = true;
    // The loop goes on after a bad key, so one pass reports them all. keys and items are parallel:
    // items[i] supplies the line number for keys[i].
    for (size_t i = 0; i < obj.keys.size(); ++i)
        if (std::find(allowed.begin(), allowed.end(), obj.keys[i]) == allowed.end())
            ok = error(child(ptr, obj.keys[i]), obj.items[i],
                       "unknown key \"" + obj.keys[i] + "\" in " + what);
    return ok;
}

std::string JsonErrors::child(const std::string& ptr, std::string_view key) {
    // Escaping keeps a key with a slash as one part: "a/b" under "/x" gives "/x/a~1b".
    return ptr + "/" + JsonValue::pointerPart(key);
}

} // namespace engine
