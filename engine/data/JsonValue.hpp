// engine/data/JsonValue.hpp — a JSON document read from a file or a text, with the line of every value.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The one way into JSON for every module: the library stays behind JsonValue.cpp. It keeps no
// positions for values, and data files want the line of every one in their messages. So texts are
// read into this tree instead, each value with the line it starts on, object keys in file order
// (duplicates are refused), nesting limited so that readers may recurse.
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

    // Why a text gave no tree: it is not JSON, or it holds what the tree refuses.
    struct ParseError {
        enum class Kind : uint8_t { Syntax, NumberTooLarge, DuplicateKey, TooDeep, TooLarge };
        Kind kind = Kind::Syntax;
        std::string pointer; // where in the document; empty when the text itself is not JSON
        int line = 1;
        int column = 1;   // of the character the reader stopped at (Syntax and NumberTooLarge)
        std::string what; // "syntax error while parsing value - ...", "duplicate key \"k\"", ...
        std::string key;  // DuplicateKey: the key
        // "label:/pointer (line N): what", with "malformed JSON: " before a reason in the text itself.
        std::string message(const std::string& label) const;
    };

    // The tree of `text`; false, with `error` filled, when there is none.
    static bool parse(std::string_view text, JsonValue& out, ParseError& error);
    // Missing when the file is not a readable regular file; Malformed with `error` filled (a file over
    // kMaxFileBytes is TooLarge, its `what` "N bytes, over the limit of 16 MiB; not read").
    static ReadResult read(const std::string& path, JsonValue& out, ParseError& error);
    // The same with the error as ParseError::message gives it for the path.
    static ReadResult read(const std::string& path, JsonValue& out, std::string& error);
    // For readers that gather a file's errors: false, with one line added to `errors` ("PATH cannot be
    // read", or the parse error as ParseError::message gives it), when there is no tree.
    static bool read(const std::string& path, JsonValue& out, std::vector<std::string>& errors);

    bool isObject() const { return type == Type::Object; }
    bool isArray() const { return type == Type::Array; }
    bool isString() const { return type == Type::String; }
    bool isBool() const { return type == Type::Bool; }
    bool isNull() const { return type == Type::Null; }
    bool isNumber() const { return type == Type::Int || type == Type::Unsigned || type == Type::Float; }
    double asDouble() const;
    // The value of `key` in an object, or null.
    const JsonValue* get(std::string_view key) const;
    // The one way messages name a kind: "null", "a bool", "a number", "a string", "an array",
    // "an object".
    const char* kindName() const;
    // "expected WHAT, found KIND": the message of a value that is not what the reader wants.
    std::string expected(std::string_view what) const;
    // A value as a message shows it: a number, bool or null as written, a string quoted (cut after 60
    // characters), an array or an object by its kind.
    std::string describe() const;
    // A key as a JSON pointer part: '~' becomes "~0" and '/' "~1".
    static std::string pointerPart(std::string_view key);
};

} // namespace engine
