// tests/engine/data/JsonValueTest.cpp — the JSON document every module reads through: how its messages
// name values, and where and why a text gives no tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/JsonValue.hpp"

namespace {

using engine::JsonValue;
using Kind = JsonValue::ParseError::Kind;

// Uses EXPECT because gtest's ASSERT macros need a function returning void. After a failure the
// caller goes on with whatever parse left in the value.
JsonValue parsed(const std::string& text) {
    JsonValue v;
    JsonValue::ParseError error;
    EXPECT_TRUE(JsonValue::parse(text, v, error)) << text << ": " << error.message("text");
    return v;
}

TEST(JsonValue, EveryValueIsNamedOneWayAndShownAsWrittenWhenItIsAScalar) {
    struct Case {
        const char* text;
        const char* kind;
        const char* shown;
    } cases[] = {
        {"null", "null", "null"},
        {"true", "a bool", "true"},
        {"3", "a number", "3"},
        {"-2", "a number", "-2"},
        {"18446744073709551615", "a number", "18446744073709551615"},
        {"1.5", "a number", "1.5"},
        {"1e300", "a number", "1e+300"},
        {R"("text")", "a string", R"("text")"},
        {R"("say \"hi\"\n")", "a string", R"("say \"hi\"\u000a")"},
        {"[1, 2]", "an array", "an array"},
        {R"({"a": 1})", "an object", "an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const JsonValue v = parsed(c.text);
        // The kind's name carries its own article, so expected() can put it straight into a
        // sentence: "expected a name, found a number".
        EXPECT_STREQ(v.kindName(), c.kind);
        EXPECT_EQ(v.describe(), c.shown);
        EXPECT_EQ(v.expected("a name"), std::string("expected a name, found ") + c.kind);
    }
    // With its quotes the string is 102 characters long. The opening quote, 56 letters and three
    // dots make 60, and the closing quote is dropped.
    const std::string shown = parsed('"' + std::string(100, 'x') + '"').describe();
    EXPECT_EQ(shown, '"' + std::string(56, 'x') + "...") << "a long string is cut to 60 characters";
}

TEST(JsonValue, TextThatGivesNoTreeSaysWhyWhereAndOnWhichLineAndColumn) {
    // A null pointer or message, or a column of 0, leaves that field unchecked, while an empty
    // pointer is checked and means that no place in the tree is named. Lines and columns count
    // from 1. For 1e999, which fills columns 3 to 7, the column is that of its last character. In
    // a pointer, a slash within a key is written ~1, so "b/c" under "a" is /a/b~1c.
    struct Case {
        std::string text;
        Kind kind;
        const char* pointer;
        int line;
        int column; // checked for errors in the text itself
        const char* message;
    } cases[] = {
        {"{\n  \"a\": \n}", Kind::Syntax, "", 3, 1,
         "f.json (line 3): malformed JSON: syntax error while parsing value - unexpected '}'; expected '[', "
         "'{', or a literal"},
        {"", Kind::Syntax, "", 1, 1, nullptr},
        {"[1,\n  2,,]", Kind::Syntax, "", 2, 5, nullptr},
        {"[1,\n  1e999]", Kind::NumberTooLarge, "", 2, 7,
         "f.json (line 2): malformed JSON: number overflow parsing '1e999'"},
        {"{\"a\": {\"b/c\": 1,\n \"b/c\": 2}}", Kind::DuplicateKey, "/a/b~1c", 2, 0,
         "f.json:/a/b~1c (line 2): duplicate key \"b/c\""},
        {std::string(129, '[') + std::string(129, ']'), Kind::TooDeep, nullptr, 1, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        JsonValue v;
        JsonValue::ParseError error;
        // The error is examined only after a refusal, so a text that parses ends the test here.
        ASSERT_FALSE(JsonValue::parse(c.text, v, error));
        EXPECT_EQ(error.kind, c.kind);
        if (c.pointer) {
            EXPECT_EQ(error.pointer, c.pointer);
        }
        EXPECT_EQ(error.line, c.line);
        if (c.column > 0) {
            EXPECT_EQ(error.column, c.column);
        }
        if (c.message) {
            // The file name is supplied only now; parse never sees it. The pointer follows it
            // after a colon, and is left out together with the colon when empty.
            EXPECT_EQ(error.message("f.json"), c.message);
        }
    }
}

TEST(JsonValue, ObjectKeysKeepTheirFileOrder) {
    // Neither sorted nor reversed, so an object that reordered its keys would fail here.
    const JsonValue v = parsed(R"({"z": 1, "a": 2, "m": 3})");
    EXPECT_EQ(v.keys, (std::vector<std::string>{"z", "a", "m"}));
    ASSERT_NE(v.get("a"), nullptr);
    EXPECT_EQ(v.get("a")->integer, 2);
    // A missing key is an ordinary answer, a null pointer, which callers must check before they
    // read through it.
    EXPECT_EQ(v.get("b"), nullptr);
}

} // namespace
