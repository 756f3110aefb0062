// tests/engine/core/LogFileTests.cpp — the bounded log file and the console that keeps only errors.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.hpp"
#include "tests/engine/core/ChildProcess.hpp"

namespace {

using engine::Log;

class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/log-file-XXXXXX";
        path_ = ::mkdtemp(pattern);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::vector<std::string> linesOf(const std::string& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

} // namespace

// A player's run keeps its lines in the file and shows only errors on the console; the game's lines
// reach the file word for word.
TEST(LogFile, WithErrorsOnTheConsoleTheFileTakesEveryLineAsWrittenAndTheConsoleOnlyErrors) {
    TempDir dir;
    const std::string log = dir.file("village.log"), console = dir.file("stderr");
    const int status = child_test::runWithin(
        5,
        [&] {
            Log::setConsole(Log::Console::errors);
            if (!Log::openBoundedFile(log, 1 << 20)) return 1;
            Log::write("prefs coins value100");
            Log::warning("audio: no device");
            Log::error("app: a real failure");
            Log::closeFile();
            return 0;
        },
        console);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(linesOf(log),
              (std::vector<std::string>{"prefs coins value100", "engine: warning: audio: no device",
                                        "engine: error: app: a real failure"}));
    EXPECT_EQ(linesOf(console), std::vector<std::string>{"engine: error: app: a real failure"});
}

TEST(LogFile, TheBoundedFileRotatesAtItsSizeWithOneOlderFileKept) {
    TempDir dir;
    const std::string log = dir.file("village.log");
    const int status = child_test::runWithin(
        10,
        [&] {
            Log::setConsole(Log::Console::none);
            if (!Log::openBoundedFile(log, 1000)) return 1;
            for (int i = 0; i < 300; ++i) Log::write("line " + std::to_string(i));
            Log::closeFile();
            return 0;
        },
        dir.file("stderr"));
    ASSERT_EQ(status, 0);
    EXPECT_LE(std::filesystem::file_size(log), 1000u);
    EXPECT_LE(std::filesystem::file_size(log + ".1"), 1000u);
    EXPECT_FALSE(std::filesystem::exists(log + ".2"));
    // The newest lines in the file, the ones just before them in the old file, none lost between.
    std::vector<std::string> lines = linesOf(log + ".1");
    for (const auto& line : linesOf(log)) lines.push_back(line);
    ASSERT_FALSE(lines.empty());
    const int first = 300 - static_cast<int>(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], "line " + std::to_string(first + int(i)));
}

// A named pipe in the file's place held the game in open() for good (no reader) or fed a reader every
// line; a directory is no file either. Each is refused at once with one line on the console, and the
// game goes on writing lines that reach nobody.
TEST(LogFile, OnlyARegularFileIsWrittenAndAPipeOrADirectoryInItsPlaceNeverBlocks) {
    struct Case {
        const char* name;
        bool reader;
        bool directory;
    };
    for (const Case c : {Case{"a pipe with no reader", false, false},
                         Case{"a pipe with a reader", true, false}, Case{"a directory", false, true}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string log = dir.file("village.log"), console = dir.file("stderr");
        int reader = -1;
        if (c.directory) {
            std::filesystem::create_directory(log);
        } else {
            ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
            if (c.reader) reader = ::open(log.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        }
        const int status = child_test::runWithin(
            5,
            [&] {
                Log::setConsole(Log::Console::errors);
                const bool opened = Log::openBoundedFile(log, 1 << 20);
                for (int i = 0; i < 10; ++i) Log::write("invoke");
                return opened ? 1 : 0;
            },
            console);
        EXPECT_EQ(status, 0) << (status < 0 ? "blocked for 5 s" : "opened");
        const std::vector<std::string> lines = linesOf(console);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0].starts_with("engine: error: log: cannot open the log file " + log)) << lines[0];
        if (reader >= 0) {
            char byte;
            EXPECT_LE(::read(reader, &byte, 1), 0) << "the reader was fed";
            ::close(reader);
        }
    }
}

TEST(LogFile, TheBoundedFileIsNotInheritedByProgramsTheGameStarts) {
    TempDir dir;
    const std::string log = dir.file("village.log");
    const int status = child_test::runWithin(
        5,
        [&] {
            if (!Log::openBoundedFile(log, 1 << 20)) return 2;
            return child_test::descriptorsOn(log) == std::vector<bool>{true} ? 0 : 1;
        },
        dir.file("stderr"));
    EXPECT_EQ(status, 0);
}
