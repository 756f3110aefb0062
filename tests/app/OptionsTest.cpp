// tests/app/OptionsTest.cpp — every option the command line takes is explained by --help; values it refuses.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/Options.hpp"

namespace {

TEST(Options, EveryOptionTakenIsExplainedInTheHelp) {
    // Each option with a value it accepts: parsing proves the option exists, the help must name it.
    const std::vector<std::vector<std::string>> options = {
        {"--headless"},
        {"--fullscreen"},
        {"--help"},
        {"--version"},
        {"--check"},
        {"--frames", "3"},
        {"--scenario", "a.txt"},
        {"--assets", "dir"},
        {"--prefs", "p"},
        {"--log", "l"},
        {"--screenshot", "s.png"},
        {"--frame-stats", "f"},
        {"--shots", "dir"},
        {"--window", "640x480"},
        {"--seed", "2"},
        {"--monkey", "3"},
        {"--step", "0.02"},
        {"--after", "1s"},
        {"--quality", "medium"},
    };
    // Fetched once, since the help text does not depend on the option being tried.
    const std::string help = village::helpText();
    for (const auto& option : options) {
        SCOPED_TRACE(option[0]);
        std::vector<std::string> args = {"village"};
        args.insert(args.end(), option.begin(), option.end());
        // Built after the last insert into `args`: growing the vector moves its strings and would
        // leave these pointers dangling.
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        std::string error;
        EXPECT_TRUE(village::parseOptions(int(argv.size()), argv.data(), error)) << error;
        // The newline, the two spaces and the space after the name pin the match to an entry of
        // the option's own. A mention inside another option's explanation, or a longer name that
        // begins the same way, does not count.
        EXPECT_NE(help.find("\n  " + option[0] + " "), std::string::npos) << "no line of help for it";
        // The bracket is left open because a value may follow the name before it closes.
        EXPECT_NE(std::string(village::usageText()).find("[" + option[0]), std::string::npos)
            << "missing from the usage";
    }
}

TEST(Options, QualityTakesATiersNameOrAutoAndNothingElse) {
    struct Case {
        const char* value;
        // The names are matched exactly as written: "low" is taken and "LOW" is not.
        bool taken;
    } cases[] = {{"low", true},    {"medium", true}, {"high", true}, {"auto", true},
                 {"ultra", false}, {"LOW", false},   {"", false}};
    for (const Case& c : cases) {
        // Named strings, because argv needs writable characters that outlive the parse, which
        // literals and temporaries do not give.
        std::string option = "--quality", value = c.value, program = "village";
        std::vector<char*> argv = {program.data(), option.data(), value.data()};
        std::string error;
        std::optional<village::Options> o = village::parseOptions(int(argv.size()), argv.data(), error);
        EXPECT_EQ(o.has_value(), c.taken) << c.value;
        if (o) {
            EXPECT_EQ(o->quality, c.value);
        }
        if (!c.taken) {
            // The message repeats the refused value at its end, so for "ultra" it finishes with
            // "found ultra".
            EXPECT_EQ(error, "--quality needs low, medium, high or auto, found " + value);
        }
    }
}

} // namespace
