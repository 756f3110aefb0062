// engine/data/JsonValue.hpp — a JSON document read from a file, with the line of every value.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The JSON library keeps no positions for values; scene data wants the line of every one in its
// messages. So files are read into this tree instead, each value with the line it starts on, object
// keys in file order (duplicates are refused), nesting limited so that readers may recurse.
struct JsonValue {
    enum class Type : uint8_t { Null, Bool, Int, Unsigned, Float, String, Array, Object };
    enum class ReadResult { Ok, Missing, Malformed };
    static constexpr size_t kMaxDepth = 128;
    // Scene, template and timeline files: the tree takes about 40 bytes per byte of JSON, so a file
    // over this is refused before it is read.
    static constexpr size_t kMaxFileBytes = size_t(16) << 20;

    Type type = Type::Null;
    bool boolean = false;
    int64_t integer = 0;           // Int: every integer that fits in 64 signed bits
    uint64_t unsignedInteger = 0;  // Unsigned: the larger ones
    double number = 0;             // Float
    std::string text;              // String
    std::vector<JsonValue> items;  // Array elements, or Object values
    std::vector<std::string> keys; // Object keys, parallel to items
    int line = 1;

    // Missing when the file is not a readable regular file; Malformed with `error` as
    // "path (line N): malformed JSON: what" (or "path:/pointer (line N): what" for a duplicate key or
    // too deep a nesting), or as "path: N bytes, over the limit of 16 MiB; not read".
    static ReadResult read(const std::string& path, JsonValue& out, std::string& error);

    bool isObject() const { return type == Type::Object; }
    bool isArray() const { return type == Type::Array; }
    bool isString() const { return type == Type::String; }
    bool isBool() const { return type == Type::Bool; }
    bool isNull() const { return type == Type::Null; }
    bool isNumber() const { return type == Type::Int || type == Type::Unsigned || type == Type::Float; }
    double asDouble() const;
    // The value of `key` in an object, or null.
    const JsonValue* get(std::string_view key) const;
    // "a number", "an array", "null": for "expected X, found Y".
    const char* kindName() const;
    // A key as a JSON pointer part: '~' becomes "~0" and '/' "~1".
    static std::string pointerPart(std::string_view key);
};

} // namespace engine
