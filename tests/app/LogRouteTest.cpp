// tests/app/LogRouteTest.cpp — a player's windowed run keeps a quiet console; every other run keeps
// standard error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/LogRoute.hpp"
#include "app/Options.hpp"
#include "engine/core/Log.hpp"

namespace {

// A file that does not exist fails to open and gives an empty list, the same as an empty file. The
// tests rely on this: an expected `none` means the route wrote nothing there, whether or not the
// file was made.
std::vector<std::string> linesOf(const std::string& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

} // namespace

// Each case routes the log from a command line, as main() does, in a child of its own (the log is
// process-wide) whose standard error is a file, then writes one of the game's lines and one error.
TEST(LogRoute, APlayersWindowedRunWritesVillageLogAndOnlyErrorsReachTheConsole) {
    const std::string game = "prefs coins value100", error = "engine: error: app: a real failure";
    const std::vector<std::string> both{game, error}, errorOnly{error}, none{};
    struct Case {
        const char* name;
        // Only an "@" at the start of an argument is replaced: "@/tour.txt" becomes the case's
        // directory followed by "/tour.txt", while "-" stays as it is.
        std::vector<std::string> args; // "@" stands for the case's directory
        std::vector<std::string> console;
        std::vector<std::string> villageLog; // in the data directory
        std::vector<std::string> logFile;    // @/asked.log
    };
    const std::vector<Case> cases{
        {"a player's window", {}, errorOnly, both, none},
        {"a player's window with --verbose", {"--verbose"}, both, both, none},
        {"a headless run", {"--headless"}, both, none, none},
        {"a scenario in a window", {"--scenario", "@/tour.txt"}, both, none, none},
        {"a headless scenario", {"--headless", "--scenario", "@/tour.txt"}, both, none, none},
        {"a window with --log -", {"--log", "-"}, both, none, none},
        {"a window with --log FILE", {"--log", "@/asked.log"}, errorOnly, none, both},
        {"a scenario with --log FILE --verbose",
         {"--scenario", "@/t.txt", "--log", "@/asked.log", "--verbose"},
         both,
         none,
         both},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // mkdtemp writes the directory's name over the X's, so this must be a writable array,
        // filled afresh for each case.
        char pattern[] = "/tmp/log-route-XXXXXX";
        const std::string dir = ::mkdtemp(pattern);
        std::vector<std::string> args{"village"};
        // Taken by value, so that replacing the "@" leaves the table's own argument as it was.
        for (std::string a : c.args) {
            if (a.starts_with("@")) a = dir + a.substr(1);
            args.push_back(a);
        }
        const std::string console = dir + "/stderr";
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Descriptor 2 is pointed at the file before the log is routed, so whatever reaches
            // standard error from here on can be read back by the parent.
            const int fd = ::open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            ::dup2(fd, 2);
            // These pointers lead into the strings of `args`, which must not grow or change while
            // argv is in use.
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            std::string problem;
            auto options = village::parseOptions(static_cast<int>(argv.size()), argv.data(), problem);
            // The child has no way to report a failed expectation, so a refused command line or
            // route becomes exit status 1, which the parent checks. _exit leaves without the exit
            // handlers and stdio buffers the child inherited from the test program.
            if (!options || !village::routeLog(*options, dir)) ::_exit(1);
            engine::Log::write(game);
            engine::Log::write(error);
            // Closed by hand because _exit runs no destructors, and the parent reads the files as
            // soon as the child is gone.
            engine::Log::closeFile();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child killed by a signal has no exit status, so WIFEXITED is asked first. The files
        // are read only after the wait, when the child can write no more.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(linesOf(console), c.console);
        EXPECT_EQ(linesOf(dir + "/village.log"), c.villageLog);
        EXPECT_EQ(linesOf(dir + "/asked.log"), c.logFile);
        std::filesystem::remove_all(dir);
    }
}

// --prefs puts the player's store elsewhere: its log goes with it, as the analytics lines do.
TEST(LogRoute, APlayersLogLivesBesideTheStoreItPlays) {
    char pattern[] = "/tmp/log-route-XXXXXX";
    const std::string dir = ::mkdtemp(pattern);
    std::filesystem::create_directory(dir + "/data");
    std::filesystem::create_directory(dir + "/other");
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Filled in by hand instead of parsed, so the store's path is the one field that differs
        // from the defaults. The directory given to routeLog is dir/data, yet the log is expected
        // in dir/other, next to store.db.
        village::Options options;
        options.prefs = dir + "/other/store.db";
        // Standard error is not redirected in this child, so it is still the test program's own.
        engine::Log::setConsole(engine::Log::Console::none);
        if (!village::routeLog(options, dir + "/data")) ::_exit(1);
        engine::Log::write("invoke");
        engine::Log::closeFile();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(linesOf(dir + "/other/village.log"), std::vector<std::string>{"invoke"});
    // Finding the line beside the store is not enough: a log opened in both places would pass that
    // check and fail this one.
    EXPECT_FALSE(std::filesystem::exists(dir + "/data/village.log"));
    std::filesystem::remove_all(dir);
}
