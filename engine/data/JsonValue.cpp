// engine/data/JsonValue.cpp — the JSON backend: the library's SAX events build a JsonValue tree with lines.
// The JSON library appears in this file only.
#include "engine/data/JsonValue.hpp"

#include "engine/core/Compat.hpp"
#include "engine/platform/AssetFile.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iterator>
#include <limits>
#include <unordered_set>

namespace engine {

namespace {

// Lines are counted as the library reads the text. At each value event it has read the whole token
// and, for a number, one character more (it looks ahead to find the number's end): a number directly
// followed by a newline would otherwise be put on the next line.
struct LineCounter {
    int line = 1;
    char last = 0;
    int current(bool afterNumber) const { return line - (afterNumber && last == '\n' ? 1 : 0); }
};

// Feeds the library one character at a time, counting lines on the way.
class CountingIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator() = default;
    CountingIterator(const char* p, LineCounter* lines) : p_(p), lines_(lines) {}
    reference operator*() const { return *p_; }
    CountingIterator& operator++() {
        lines_->last = *p_;
        if (*p_ == '\n') ++lines_->line;
        ++p_;
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const CountingIterator& o) const { return p_ == o.p_; }

private:
    const char* p_ = nullptr;
    LineCounter* lines_ = nullptr;
};

// The state of one read. Only the open containers are on the stack, and an open container is always
// the last element of its parent, so the pointers to them stay valid while children are added.
class TreeReader {
public:
    TreeReader(JsonValue& root, LineCounter& lines, std::string_view text)
        : root_(root), lines_(lines), text_(text) {}

    bool null() { return add(JsonValue{}, false, false); }
    bool boolean(bool b) {
        JsonValue j;
        j.type = JsonValue::Type::Bool;
        j.boolean = b;
        return add(std::move(j), false, false);
    }
    bool number_integer(int64_t v) {
        JsonValue j;
        j.type = JsonValue::Type::Int;
        j.integer = v;
        return add(std::move(j), false, true);
    }
    bool number_unsigned(uint64_t v) {
        JsonValue j;
        if (v <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            j.type = JsonValue::Type::Int;
            j.integer = static_cast<int64_t>(v);
        } else {
            j.type = JsonValue::Type::Unsigned;
            j.unsignedInteger = v;
        }
        return add(std::move(j), false, true);
    }
    bool number_float(double v, const std::string&) {
        JsonValue j;
        j.type = JsonValue::Type::Float;
        j.number = v;
        return add(std::move(j), false, true);
    }
    bool string(std::string& s) {
        JsonValue j;
        j.type = JsonValue::Type::String;
        j.text = std::move(s);
        return add(std::move(j), false, false);
    }
    bool binary(nlohmann::json::binary_t&) { return true; } // JSON text has no binary values
    bool start_object(std::size_t) {
        JsonValue j;
        j.type = JsonValue::Type::Object;
        return add(std::move(j), true, false);
    }
    bool key(std::string& k) {
        if (!keys_.back().insert(k).second) {
            fail(Kind::DuplicateKey, pointer() + "/" + JsonValue::pointerPart(k), lines_.current(false),
                 "duplicate key \"" + k + "\"");
            error.key = k;
            return false;
        }
        pendingKey_ = std::move(k);
        return true;
    }
    bool end_object() { return pop(); }
    bool start_array(std::size_t) {
        JsonValue j;
        j.type = JsonValue::Type::Array;
        return add(std::move(j), true, false);
    }
    bool end_array() { return pop(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 3, column 7: syntax error ..." keeps only
        // its last part: the position is given the project's way.
        std::string what = e.what();
        if (what.starts_with("[")) {
            if (size_t close = what.find("] "); close != std::string::npos) what.erase(0, close + 2);
        }
        if (what.starts_with("parse error")) {
            if (size_t colon = what.find(": "); colon != std::string::npos) what.erase(0, colon + 2);
        }
        // The library's out-of-range error 406 is a number beyond a double ("1e999").
        const bool tooLarge = dynamic_cast<const nlohmann::json::out_of_range*>(&e) != nullptr;
        fail(tooLarge ? Kind::NumberTooLarge : Kind::Syntax, "", lines_.current(true), std::move(what));
        // The position counts the character after the one the reader stopped at.
        const size_t stop = std::min(position > 0 ? position - 1 : 0, text_.size());
        const size_t lineStart = stop == 0 ? std::string_view::npos : text_.rfind('\n', stop - 1);
        error.column = static_cast<int>(lineStart == std::string_view::npos ? stop + 1 : stop - lineStart);
        return false;
    }

    using Kind = JsonValue::ParseError::Kind;
    bool failed = false;
    JsonValue::ParseError error;

    void fail(Kind kind, std::string ptr, int line, std::string what) {
        failed = true;
        error.kind = kind;
        error.pointer = std::move(ptr);
        error.line = line;
        error.column = 1;
        error.what = std::move(what);
    }

private:
    bool add(JsonValue&& v, bool container, bool isNumber) {
        v.line = lines_.current(isNumber);
        JsonValue* placed = &root_;
        if (stack_.empty()) {
            root_ = std::move(v);
        } else {
            JsonValue& top = *stack_.back();
            if (top.isObject()) top.keys.push_back(std::move(pendingKey_));
            top.items.push_back(std::move(v));
            placed = &top.items.back();
        }
        if (container) {
            stack_.push_back(placed);
            keys_.emplace_back();
            if (stack_.size() > JsonValue::kMaxDepth) {
                fail(Kind::TooDeep, pointer(), placed->line,
                     "nested deeper than " + std::to_string(JsonValue::kMaxDepth) + " levels");
                return false;
            }
        }
        return true;
    }
    bool pop() {
        stack_.pop_back();
        keys_.pop_back();
        return true;
    }
    std::string pointer() const {
        std::string p;
        for (size_t i = 1; i < stack_.size(); ++i) {
            const JsonValue& parent = *stack_[i - 1];
            p += "/" + (parent.isArray() ? std::to_string(parent.items.size() - 1)
                                         : JsonValue::pointerPart(parent.keys.back()));
        }
        return p;
    }

    JsonValue& root_;
    LineCounter& lines_;
    std::string_view text_;
    std::vector<JsonValue*> stack_;
    std::vector<std::unordered_set<std::string>> keys_; // the keys seen in each open object
    std::string pendingKey_;
};

} // namespace

bool JsonValue::parse(std::string_view text, JsonValue& out, ParseError& error) {
    out = JsonValue{};
    LineCounter lines;
    TreeReader reader(out, lines, text);
    CountingIterator first(text.data(), &lines);
    CountingIterator last(text.data() + text.size(), &lines);
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(first, last, &reader);
    } catch (const nlohmann::json::exception& e) {
        // Errors reach parse_error; this only guards against a library version that throws instead.
        reader.fail(ParseError::Kind::Syntax, "", lines.line, e.what());
    }
    if (ok && !reader.failed) return true;
    error = std::move(reader.error);
    return false;
}

std::string JsonValue::ParseError::message(const std::string& label) const {
    if (kind == Kind::TooLarge) return label + ": " + what; // nothing was parsed: no place to name
    const bool inText = kind == Kind::Syntax || kind == Kind::NumberTooLarge;
    return label + (pointer.empty() ? "" : ":" + pointer) + " (line " + std::to_string(line) +
           "): " + (inText ? "malformed JSON: " : "") + what;
}

JsonValue::ReadResult JsonValue::read(const std::string& path, JsonValue& out, ParseError& error) {
    // Through the platform's file streams, so that a phone's package or a browser's packed files read
    // the same; anything else that does not read whole counts as missing, as the callers' messages say.
    std::string text, why;
    switch (readAssetFile(path, text, &why, kMaxFileBytes)) {
    case AssetRead::ok:
        break;
    case AssetRead::tooLarge:
        error = ParseError{};
        error.kind = ParseError::Kind::TooLarge;
        error.what = why + "; not read";
        return ReadResult::Malformed;
    default:
        return ReadResult::Missing;
    }
    return parse(text, out, error) ? ReadResult::Ok : ReadResult::Malformed;
}

JsonValue::ReadResult JsonValue::read(const std::string& path, JsonValue& out, std::string& error) {
    ParseError failure;
    const ReadResult result = read(path, out, failure);
    if (result == ReadResult::Malformed) error = failure.message(path);
    return result;
}

bool JsonValue::read(const std::string& path, JsonValue& out, std::vector<std::string>& errors) {
    std::string error;
    switch (read(path, out, error)) {
    case ReadResult::Missing:
        errors.push_back(path + " cannot be read");
        return false;
    case ReadResult::Malformed:
        errors.push_back(error);
        return false;
    case ReadResult::Ok:
        break;
    }
    return true;
}

double JsonValue::asDouble() const {
    switch (type) {
    case Type::Int:
        return static_cast<double>(integer);
    case Type::Unsigned:
        return static_cast<double>(unsignedInteger);
    default:
        return number;
    }
}

const JsonValue* JsonValue::get(std::string_view key) const {
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key) return &items[i];
    return nullptr;
}

const char* JsonValue::kindName() const {
    switch (type) {
    case Type::Null:
        return "null";
    case Type::Bool:
        return "a bool";
    case Type::Int:
    case Type::Unsigned:
    case Type::Float:
        return "a number";
    case Type::String:
        return "a string";
    case Type::Array:
        return "an array";
    case Type::Object:
        return "an object";
    }
    return "?";
}

std::string JsonValue::expected(std::string_view what) const {
    return "expected " + std::string(what) + ", found " + kindName();
}

std::string JsonValue::describe() const {
    switch (type) {
    case Type::Null:
        return "null";
    case Type::Bool:
        return boolean ? "true" : "false";
    case Type::Int:
        return std::to_string(integer);
    case Type::Unsigned:
        return std::to_string(unsignedInteger);
    case Type::Float: {
        char buffer[32];
        // The shortest exact form.
        return std::string(buffer, compat::shortestText(buffer, buffer + sizeof buffer, number));
    }
    case Type::String: {
        std::string shown = "\"";
        for (char c : text) {
            if (c == '"' || c == '\\') {
                shown += '\\';
                shown += c;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                shown += escaped;
            } else {
                shown += c;
            }
        }
        shown += '"';
        if (shown.size() > 60) shown = shown.substr(0, 57) + "...";
        return shown;
    }
    case Type::Array:
    case Type::Object:
        break;
    }
    return kindName();
}

std::string JsonValue::pointerPart(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

} // namespace engine
