// tests/engine/data/SceneFileErrorsTest.cpp — each kind of bad scene data, named with its file and place;
// files over the size limit.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/data/JsonValue.hpp"
#include "engine/data/SceneFiles.hpp"
#include "engine/data/SceneLoader.hpp"
#include "tests/engine/data/Fixtures.hpp"

namespace {

using namespace engine;
using namespace fixtures;

// The message is matched as the start of the error, so a row may stop before a part that varies,
// such as the path after "cannot read" or a very long pointer.
struct BadFile {
    const char* file;    // under scenes/errors/, unless it starts with "templates/"
    const char* message; // the whole error line after the file name
};

// gtest finds this by argument-dependent lookup and prints the file name for a failing row instead
// of the bytes of the struct.
void PrintTo(const BadFile& bad, std::ostream* os) {
    *os << bad.file;
}

// After the file name comes a colon and a pointer to the value, where there is one, then the line.
// Array positions in pointers count from 0, so /objects/1 is the second object, and ~1 stands for
// a slash within a key: override/Lid~1Target is the key "Lid/Target".
const BadFile kBadFiles[] = {
    {"malformed.json", " (line 3): malformed JSON: syntax error while parsing object key - unexpected '}'; "
                       "expected string literal"},
    {"number_overflow.json", " (line 3): malformed JSON: number overflow parsing '1e999'"},
    {"duplicate_key.json", ":/objects/0/name (line 3): duplicate key \"name\""},
    {"deep.json", ":/objects/0/components/0/numbers" /* ...128 levels down */},
    {"unknown_component.json", ":/objects/0/components/0/type (line 3): unknown component type \"Nope\""},
    {"unknown_field.json", ":/objects/0/components/0/valeu (line 4): unknown field \"valeu\" on Target"},
    {"unknown_key.json",
     ":/objects/0/positon (line 3): unknown key \"positon\" in an object (expected \"id\", "
     "\"name\", \"tag\", \"active\", \"position\", \"rotation\", \"scale\", \"rect\", "
     "\"components\", \"children\")"},
    {"wrong_type.json", ":/objects/0/components/0/icon (line 5): expected an asset name, found a number"},
    {"int_fraction.json",
     ":/objects/0/components/0/value (line 2): expected an integer, found a fraction (2.5)"},
    {"int_range.json",
     ":/objects/0/components/0/value (line 2): integer 3000000000 is outside the 32-bit range"},
    {"float_range.json", ":/objects/0/components/0/speed (line 2): number 1e+300 is too large"},
    {"short_vector.json",
     ":/objects/0/position (line 2): expected a vector of 3 numbers, found an array of 2"},
    {"bad_colour.json",
     ":/objects/0/components/0/tint (line 2): expected a colour ([r, g, b] or [r, g, b, a] with "
     "parts in 0..1, or \"#rrggbb\" or \"#rrggbbaa\"), found \"#12345\""},
    {"dangling.json", ":/objects/1/components/0/buddy (line 4): no object with id \"nope\" in this file"},
    {"duplicate_id.json", ":/objects/1/id (line 3): duplicate id \"a\" (ids are unique in a file)"},
    {"missing_component.json",
     ":/objects/1/components/0/target (line 3): object \"@plain\" has no Target component"},
    {"unknown_method.json",
     ":/objects/1/components/0/onClick/0/call (line 4): unknown method \"fly\" on Caller"},
    {"wrong_arg.json",
     ":/objects/1/components/0/onClick/0/arg (line 5): Caller.setCount takes an integer, found a "
     "string"},
    {"arg_to_none.json",
     ":/objects/1/components/0/onClick/0/arg (line 4): Caller.ping takes no argument, found a "
     "number"},
    {"set_active_no_value.json",
     ":/objects/1/components/0/onClick/0 (line 4): setActive needs \"value\": true or "
     "false"},
    {"bad_template_name.json",
     ":/objects/0/template (line 2): bad template name \"../secrets\": expected a name like "
     "\"props/house\" (letters, digits, '_' and '-', parts joined by '/') or \"#inline\""},
    {"missing_template.json", ":/objects/1/template (line 3): no template \"props/nothing\": cannot read "},
    {"bad_override.json",
     ":/objects/0/override/Chimney~1Target (line 3): template \"props/crate\" has no child "
     "\"Chimney\""},
    {"override_missing_component.json",
     ":/objects/0/override/Lid~1Target (line 3): \"Lid/Target\": object \"Lid\" has "
     "no Target component"},
    {"too_many_objects.json",
     ":/templates/t24 (line 1): more than 100000 objects (templates placing templates "
     "many times over?)"},
    {"templates/cycle/b.json",
     ":/root/children/0/template (line 3): template \"cycle/a\" places itself: cycle/a -> "
     "cycle/b -> cycle/a"},
};

class SceneFileErrors : public ::testing::TestWithParam<BadFile> {};

TEST_P(SceneFileErrors, AreReportedWithTheFileAndThePlace) {
    registerAll();
    const BadFile& bad = GetParam();
    std::string file = std::string(bad.file).starts_with("templates/")
                           ? assets() + "/" + bad.file
                           : assets() + "/scenes/errors/" + bad.file;
    // A template is reached only through a scene that places it. For the template row the scene
    // checked is cycle.json, while the error must name the template file in which the cycle
    // closes, so `file` and `scene` differ.
    std::string scene =
        std::string(bad.file).starts_with("templates/") ? assets() + "/scenes/errors/cycle.json" : file;
    std::string error;
    EXPECT_FALSE(SceneLoader::validateFile(assets(), scene, error));
    // Both the path and the text must match from the first character; nothing may stand before the
    // file name.
    EXPECT_TRUE(error.starts_with(file + bad.message)) << "got: " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one error, one line: " << error;
}

INSTANTIATE_TEST_SUITE_P(Table, SceneFileErrors, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFile>& info) {
                             // gtest allows only letters, digits and underscores in a test name,
                             // and names must be unique in the suite. The text is cut at the first
                             // dot and slashes are replaced: templates/cycle/b.json becomes
                             // templates_cycle_b.
                             std::string name = info.param.file;
                             name = name.substr(0, name.find('.'));
                             for (char& c : name)
                                 if (c == '/') c = '_';
                             return name;
                         });

TEST(SceneFileErrorsAll, EveryErrorOfAFileIsListed) {
    registerAll();
    // Two independent mistakes in one file: both are reported, in file order.
    std::string error;
    EXPECT_FALSE(SceneLoader::validateFile(assets(), assets() + "/scenes/errors/two_mistakes.json", error));
    // Searched for anywhere in the text, because one string holds several errors and neither has
    // to be the whole of it.
    EXPECT_NE(error.find("/objects/0/components/0/type (line 2): unknown component type \"Nope\""),
              std::string::npos)
        << error;
    EXPECT_NE(error.find("/objects/1/position (line 3): expected a vector of 3 numbers, found a string"),
              std::string::npos)
        << error;
    // Compares where each error first appears. Were "position" missing, find would return the
    // largest value and this would still hold, so it relies on the two checks above.
    EXPECT_LT(error.find("Nope"), error.find("position"));
}

// The counterpart of the table of bad files: a validator that refused everything with the right
// words would pass there but fail here.
TEST(SceneFileErrorsAll, TheGoodFixturesPass) {
    registerAll();
    for (const char* scene : {"alpha", "reach", "fields", "calls", "spawn"}) {
        std::string error;
        EXPECT_TRUE(SceneLoader::validateFile(assets(), assets() + "/scenes/" + scene + ".json", error))
            << scene << ": " << error;
    }
}

} // namespace

namespace {

// A sparse file of `size` zero bytes: over the limit without writing it.
void sparse(const std::string& path, size_t size) {
    // fopen creates the file but not the directories above it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Opening with "wb" empties a file left by the previous size, so each case starts from nothing
    // at the same path.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_NE(f, nullptr);
    // Growing a file with ftruncate fills it with zero bytes that most file systems do not store,
    // so it reports its full size at little cost in disk space or time.
    ASSERT_EQ(::ftruncate(::fileno(f), off_t(size)), 0);
    std::fclose(f);
}

} // namespace

TEST(SceneFileLimits, SceneAndTemplateFilesOverTheLimitAreRefusedUnreadInOneLine) {
    registerAll();
    // A directory of its own, because everything under it is deleted at the end.
    const std::string root = ::testing::TempDir() + "village-scene-limits";
    const size_t limit = JsonValue::kMaxFileBytes;
    // The sizes sit on both sides of the boundary: a file of exactly the limit is still read, one
    // byte more is refused, and 200u << 20 is 209715200 bytes, far beyond it.
    struct Case {
        size_t size;
        bool refused;
    } cases[] = {{limit, false}, {limit + 1, true}, {200u << 20, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string over = ": " + std::to_string(c.size) + " bytes, over the limit of 16 MiB; not read";
        const std::string scene = root + "/scenes/big.json";
        sparse(scene, c.size);
        std::string error;
        // False in each case, because zero bytes are not JSON either. Only the message tells a
        // file refused for its size from one that was read and failed to parse.
        EXPECT_FALSE(SceneLoader::validateFile(root, scene, error));
        if (c.refused)
            EXPECT_EQ(error, scene + over);
        else
            EXPECT_TRUE(error.starts_with(scene + " (line 1): malformed JSON")) << error;

        const std::string tmpl = root + "/templates/big.json";
        sparse(tmpl, c.size);
        // A new instance for each size, so nothing an earlier one held about "big" can answer for
        // the file just rewritten.
        SceneFiles files(root);
        std::vector<std::string> errors;
        // The name is given without directory or extension: "big" stands for templates/big.json
        // under the root. Failure is a null result plus text added to `errors`.
        EXPECT_EQ(files.findTemplate("big", errors), nullptr);
        // Must stop the test when empty, since errors[0] is read below.
        ASSERT_FALSE(errors.empty());
        // A refusal gives exactly one error and nothing about the content. For a file that was
        // read, only the first error's wording is checked.
        if (c.refused)
            EXPECT_EQ(errors, std::vector<std::string>{tmpl + over});
        else
            EXPECT_NE(errors[0].find("malformed JSON"), std::string::npos) << errors[0];
    }
    std::filesystem::remove_all(root);
}
