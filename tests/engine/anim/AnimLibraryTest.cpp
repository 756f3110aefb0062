// tests/engine/anim/AnimLibraryTest.cpp — animation files: what they give, and the message bad data gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimLibrary.hpp"

namespace {

TEST(AnimLibrary, AGoodFileGivesItsClipsInOrderWithTheirKeys) {
    std::vector<std::string> errors;
    // The names are not in alphabetical order, so finding "walk" first shows that the file's order
    // is kept. "walk" leaves out "loop" and must come out looping; "fall" has no "joints" and
    // "idle" an empty one, and both are accepted. Each key of "LegL" gives only one of rotation
    // and offset, so neither is required.
    auto set = engine::AnimLibrary::parseText(R"({ "clips": {
        "walk": { "duration": 0.8, "joints": { "LegL": [ { "time": 0, "rotation": [-30, 0, 0] },
                                                         { "time": 0.4, "offset": [0, 0.1, 0] } ] } },
        "fall": { "duration": 1, "loop": false },
        "idle": { "duration": 2, "joints": {} } } })",
                                              "t.json", "t", errors);
    // A failed parse stops the test here, before set is dereferenced, and prints the first error
    // if there is one.
    ASSERT_TRUE(set) << (errors.empty() ? "" : errors[0]);
    ASSERT_EQ(set->clips.size(), 3u);
    EXPECT_EQ(set->clips[0].name, "walk");
    EXPECT_TRUE(set->clips[0].loop);
    EXPECT_FALSE(set->clip("fall")->loop);
    EXPECT_TRUE(set->clip("idle")->tracks.empty());
    // An unknown name gives a null pointer and not an empty clip, so a caller has to check before
    // using the result.
    EXPECT_EQ(set->clip("nothing"), nullptr);
    const engine::JointTrack* leg = set->clips[0].track("LegL");
    ASSERT_TRUE(leg);
    ASSERT_EQ(leg->keys.size(), 2u);
    // The angle between the two rotations is compared within a tolerance, so their quaternions
    // need not match bit for bit.
    EXPECT_NEAR(engine::angle(leg->keys[0].pose.rotation, engine::Quat::euler(-30, 0, 0)), 0.0f, 1e-3f);
    EXPECT_EQ(leg->keys[1].pose.offset, engine::Vec3(0, 0.1f, 0));
}

struct BadCase {
    const char* what;
    const char* text;
    const char* message; // the whole of the one error line, after "anim: "
};

TEST(AnimLibrary, BadDataIsRefusedWithTheFileThePlaceAndWhatWasExpected) {
    // Each text holds a single fault, since exactly one error is expected. The place is a path of
    // keys from the root "/", with list positions counted from 0: J/1/time is the second key's
    // time. Times must strictly increase, so 0.5 after 0.5 is refused. 1e300 is beyond the largest
    // float, about 3.4e38, and the range check has to catch it. Misspelt keys are errors, not
    // ignored, or a typing slip would silently lose a setting.
    const BadCase cases[] = {
        {"no clips", R"({})", "t.json:/ (line 1): missing \"clips\" (an object of named clips)"},
        {"a misspelt top key", R"({ "clips": {}, "clip": {} })",
         "t.json:/clip (line 1): unknown key \"clip\" in an animation file"},
        {"a clip of no duration", R"({ "clips": { "a": { "duration": 0 } } })",
         "t.json:/clips/a/duration (line 1): expected seconds above 0, found 0"},
        {"a clip without a duration", R"({ "clips": { "a": { "loop": true } } })",
         "t.json:/clips/a (line 1): missing \"duration\" (seconds, above 0)"},
        {"loop not a bool", R"({ "clips": { "a": { "duration": 1, "loop": 1 } } })",
         "t.json:/clips/a/loop (line 1): expected true or false, found a number"},
        {"a key past the end",
         R"({ "clips": { "a": { "duration": 1, "joints": { "J": [ { "time": 1.5 } ] } } } })",
         "t.json:/clips/a/joints/J/0/time (line 1): expected a time from 0 to the clip's duration 1, found "
         "1.5"},
        {"keys out of order",
         R"({ "clips": { "a": { "duration": 1, "joints": { "J": [ { "time": 0.5 }, { "time": 0.5 } ] } } } })",
         "t.json:/clips/a/joints/J/1/time (line 1): keys must be in increasing time: 0.5 after 0.5"},
        {"a joint with no keys", R"({ "clips": { "a": { "duration": 1, "joints": { "J": [] } } } })",
         "t.json:/clips/a/joints/J (line 1): expected a list of keys (a non-empty array), found an array"},
        {"a rotation of two numbers",
         R"({ "clips": { "a": { "duration": 1, "joints": { "J": [ { "time": 0, "rotation": [1, 2] } ] } } } })",
         "t.json:/clips/a/joints/J/0/rotation (line 1): expected three numbers [x, y, z], found an array"},
        {"a number no pose needs (nor a float holds)",
         R"({ "clips": { "a": { "duration": 1, "joints": { "J": [ { "time": 0, "offset": [0, 1e300, 0] } ] } } } })",
         "t.json:/clips/a/joints/J/0/offset/1 (line 1): expected a number from -10000 to 10000, found "
         "1e+300"},
        {"a misspelt key",
         R"({ "clips": { "a": { "duration": 1, "joints": { "J": [ { "time": 0, "ofset": [0, 0, 0] } ] } } } })",
         "t.json:/clips/a/joints/J/0/ofset (line 1): unknown key \"ofset\" in a key"},
    };
    for (const BadCase& c : cases) {
        // A fresh list for each case, so that an earlier case's error is not counted again.
        std::vector<std::string> errors;
        EXPECT_FALSE(engine::AnimLibrary::parseText(c.text, "t.json", "t", errors)) << c.what;
        // Guards errors[0] below: with no error at all, that index would be out of range. A wrong
        // count ends the whole test, so later cases do not run.
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_EQ(errors[0], c.message) << c.what;
    }
}

TEST(AnimLibrary, ALineNumberPointsAtTheBadValue) {
    std::vector<std::string> errors;
    engine::AnimLibrary::parseText("{ \"clips\": {\n  \"a\": {\n    \"duration\": -2 } } }", "t.json", "t",
                                   errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("(line 3)"), std::string::npos) << errors[0];
}

} // namespace
