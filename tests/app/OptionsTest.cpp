// tests/app/OptionsTest.cpp — every option the command line takes is explained by --help.
#include <gtest/gtest.h>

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
    };
    const std::string help = village::helpText();
    for (const auto& option : options) {
        SCOPED_TRACE(option[0]);
        std::vector<std::string> args = {"village"};
        args.insert(args.end(), option.begin(), option.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        std::string error;
        EXPECT_TRUE(village::parseOptions(int(argv.size()), argv.data(), error)) << error;
        EXPECT_NE(help.find("\n  " + option[0] + " "), std::string::npos) << "no line of help for it";
        EXPECT_NE(std::string(village::usageText()).find("[" + option[0]), std::string::npos)
            << "missing from the usage";
    }
}

} // namespace
