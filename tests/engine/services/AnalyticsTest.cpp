// tests/engine/services/AnalyticsTest.cpp — the dependency check's thread and frame, events in memory and
// in the JSON-lines file, the mark.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.hpp"
#include "tests/engine/core/ChildProcess.hpp"
#include "tests/engine/services/ServicesRig.hpp"

using namespace engine;
using svctest::ServicesRig;

namespace {
// Reads the file from its start on each call, without the line ends. A file that can't be opened
// gives an empty list and no error, so the tests check the size before they index. The newline
// after the last event adds no empty entry: three appended events read back as three lines.
std::vector<std::string> linesOf(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Filled inside the callback, because the phase, the frame and the thread can only be sampled
// while it runs. `calls` is counted so that a missing call and a repeated one both show.
struct CheckRecord {
    int calls = 0;
    std::string status;
    std::string phase;
    int64_t frame = 0;
    bool mainThread = false;
};
} // namespace

// Control goes from the caller to the worker's probe and back to the caller's callback inside a
// frame. The probe stands in for the real check and notes its thread; the callback notes its own,
// and the two must differ.
TEST(Analytics, TheDependencyCheckRunsOnAWorkerAndItsResultIsAppliedAtTheStartOfTheNextFrame) {
    svctest::TempDir dir;
    ServicesRig rig(svctest::scenarioConfig(dir.path()));
    Analytics& analytics = rig.services->analytics();
    const std::thread::id main = std::this_thread::get_id();
    std::thread::id worker;
    analytics.setProbe([&worker] {
        worker = std::this_thread::get_id(); // read by the main thread only after the result is taken
        return std::string(Analytics::kAvailable);
    });
    CheckRecord r;
    rig.frames(2);
    analytics.checkDependencies([&](const std::string& status) {
        ++r.calls;
        r.status = status;
        r.phase = rig.phase;
        r.frame = rig.world.frameCount();
        r.mainThread = std::this_thread::get_id() == main;
    });
    // Asking must not call back from inside `checkDependencies`: the result is only handed over by
    // a later frame.
    EXPECT_EQ(r.calls, 0);
    rig.frames(2);
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.status, "available");
    // Two frames ran before the request, so the next one is frame 3. The fourth frame is run only
    // to show that the callback isn't called a second time.
    EXPECT_EQ(r.frame, 3);
    EXPECT_EQ(r.phase, "start");
    EXPECT_TRUE(r.mainThread);
    EXPECT_NE(worker, main);
    EXPECT_FALSE(analytics.collectionEnabled()) << "switching collection on is the caller's";
}

// The status is part of the configuration, so each row builds its own rig. A configured failure is
// reported even though the directory is usable, and an unusable directory overrides a configured
// "available".
TEST(Analytics, TheCheckReportsTheConfiguredStatusOrUnwritableStorage) {
    svctest::TempDir dir;
    { std::ofstream(dir.path() + "/file") << "not a directory"; }
    // In the last row a regular file stands where a parent directory is needed. Nothing can be
    // created below it by any user, root included, which removing write permission would not
    // ensure.
    struct Case {
        std::string status;
        std::string directory;
        std::string expected;
    } cases[] = {
        {"available", dir.path() + "/events", "available"},
        {"unavailable-missing", dir.path() + "/events", "unavailable-missing"},
        {"available", dir.path() + "/file/events", "unavailable-storage"},
    };
    for (const Case& c : cases) {
        Services::Config config = svctest::scenarioConfig(c.directory);
        config.settings.simulator.analyticsStatus = c.status;
        ServicesRig rig(std::move(config));
        std::string heard;
        rig.services->analytics().checkDependencies([&](const std::string& s) { heard = s; });
        rig.frames(1);
        EXPECT_EQ(heard, c.expected) << c.status << " in " << c.directory;
    }
}

// The test doesn't create the "data" directory, so logging also depends on it having been made.
// Each event keeps the collection state of its own moment: the first stays false after collection
// is switched on.
TEST(Analytics, EventsAreKeptInMemoryAndAppendedAsJsonLinesWithWhetherCollectionWasOn) {
    svctest::TempDir dir;
    ServicesRig rig(svctest::scenarioConfig(dir.path() + "/data"));
    Analytics& analytics = rig.services->analytics();
    // One frame moves the clock to 1/60 s, so an event time left at zero would fail below.
    rig.frames(1);
    analytics.logEvent("level_0_start");
    analytics.setCollectionEnabled(true);
    analytics.logEvent("player_selection");
    analytics.logEvent("odd \"name\"\n");

    ASSERT_EQ(analytics.events().size(), 3u);
    EXPECT_FALSE(analytics.events()[0].collected);
    EXPECT_TRUE(analytics.events()[1].collected);
    EXPECT_NEAR(analytics.events()[0].seconds, 1.0 / 60.0, 1e-9);
    EXPECT_EQ(analytics.filePath(), dir.path() + "/data/analytics.jsonl");

    std::vector<std::string> lines = linesOf(analytics.filePath());
    ASSERT_EQ(lines.size(), 3u);
    // `regex_match` has to cover the whole line, so this also fixes the order of the fields, the
    // three decimals and the absence of anything after the brace.
    EXPECT_TRUE(std::regex_match(
        lines[0], std::regex(R"(\{"event":"level_0_start","time":[0-9]+\.[0-9]{3},"collected":false\})")))
        << lines[0];
    EXPECT_TRUE(std::regex_match(
        lines[1], std::regex(R"(\{"event":"player_selection","time":[0-9.]+,"collected":true\})")))
        << lines[1];
    EXPECT_NE(lines[2].find(R"("event":"odd \"name\"\u000a")"), std::string::npos) << lines[2];
}

TEST(Analytics, CountsLookOnlyAfterTheMarkAndANewRunStartsEmpty) {
    svctest::TempDir dir;
    ServicesRig rig(svctest::scenarioConfig(dir.path()));
    Analytics& analytics = rig.services->analytics();
    analytics.logEvent("rewarded_shown");
    analytics.logEvent("rewarded_shown");
    EXPECT_EQ(analytics.countSinceMark("rewarded_shown"), 2);
    // The mark is set through the services, not on the analytics object, and it moves the start of
    // counting without removing events. The counts go 2, then 0, then 1 for the one logged
    // afterwards.
    rig.services->mark();
    EXPECT_EQ(analytics.countSinceMark("rewarded_shown"), 0);
    analytics.logEvent("rewarded_shown");
    analytics.logEvent("level_1_completed");
    EXPECT_EQ(analytics.countSinceMark("rewarded_shown"), 1);
    EXPECT_EQ(analytics.countSinceMark("level_1_completed"), 1);

    // Switched on first so that the reset can be seen to switch it off.
    analytics.setCollectionEnabled(true);
    rig.services->resetRun();
    EXPECT_TRUE(analytics.events().empty());
    EXPECT_FALSE(analytics.collectionEnabled());
    // Two events before the mark and two after it make four lines; the reset empties only the
    // memory.
    EXPECT_EQ(linesOf(analytics.filePath()).size(), 4u) << "the file keeps what was sent";
}

// The data directory itself is a regular file here, so the analytics file can't be opened inside
// it. Two events are logged to show that the second brings no second error line.
TEST(Analytics, AnUnwritableFileIsReportedOnceAndEventsStayInMemory) {
    svctest::TempDir dir;
    { std::ofstream(dir.path() + "/file") << "not a directory"; }
    ServicesRig rig(svctest::scenarioConfig(dir.path() + "/file"));
    LogCapture log;
    rig.services->analytics().logEvent("a");
    rig.services->analytics().logEvent("b");
    EXPECT_EQ(log.count("engine: error: services: cannot open the analytics file"), 1);
    EXPECT_EQ(rig.services->analytics().events().size(), 2u);
}

// A named pipe at the file's place held the game in open() for good at the first event (no reader),
// or fed a reader whatever it wanted; a directory there is no file either. Each is refused with one
// line, at once, and the events stay in memory.
TEST(Analytics, OnlyARegularFileIsWrittenAndAPipeInItsPlaceNeverBlocksTheGame) {
    struct Case {
        const char* name;
        bool reader; // a pipe with a reader holding it open
        bool directory;
    };
    for (const Case c : {Case{"a pipe with no reader", false, false},
                         Case{"a pipe with a reader", true, false}, Case{"a directory", false, true}}) {
        SCOPED_TRACE(c.name);
        svctest::TempDir dir;
        const std::string file = dir.path() + "/analytics.jsonl";
        int reader = -1;
        if (c.directory) {
            std::filesystem::create_directory(file);
        } else {
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
            // Without O_NONBLOCK this open would itself wait for a writer. Once a reader exists,
            // opening the pipe for writing no longer blocks, so this row tests the refusal itself
            // and not just the absence of a hang.
            if (c.reader) reader = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        }
        // Run in a child with a limit of five seconds, so that a blocked open fails this row
        // instead of hanging the whole test program. The verdict travels back as the exit status,
        // 0 for success, and a negative status is read below as a time-out.
        const int status = child_test::runWithin(5, [&] {
            LogCapture log;
            Analytics analytics(dir.path());
            analytics.logEvent("level_0_start");
            analytics.logEvent("level_0_complete");
            const bool oneLine =
                log.count("engine: error: services: cannot open the analytics file " + file) == 1 &&
                log.lines().size() == 1;
            return oneLine && analytics.events().size() == 2 ? 0 : 1;
        });
        EXPECT_EQ(status, 0) << (status < 0 ? "blocked for 5 s" : "not one line, or events lost");
        if (reader >= 0) {
            char byte;
            // The read gives 0 when no writer is left, or -1 when one is but has sent nothing; a
            // single byte received would give 1.
            EXPECT_LE(::read(reader, &byte, 1), 0) << "the reader was fed";
            ::close(reader);
        }
    }
}

// Each line takes at least 50 bytes, so 100 events come to over 5000 and the 1000-byte limit is
// passed several times. That makes the test cover replacing an older file, not just creating one.
TEST(Analytics, TheFileIsBoundedWithOneOlderFileKept) {
    svctest::TempDir dir;
    Analytics analytics(dir.path());
    analytics.setFileLimit(1000);
    for (int i = 0; i < 100; ++i) analytics.logEvent("event_" + std::to_string(i));
    const std::string file = analytics.filePath();
    EXPECT_LE(std::filesystem::file_size(file), 1000u);
    EXPECT_LE(std::filesystem::file_size(file + ".1"), 1000u);
    EXPECT_FALSE(std::filesystem::exists(file + ".2"));
    // The newest events are in the file, the ones before them in the old file, with no line lost
    // between the two.
    std::vector<std::string> lines = linesOf(file + ".1");
    // The older file was read first, so appending the current one gives the events in the order
    // they were logged.
    for (const auto& line : linesOf(file)) lines.push_back(line);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("\"event_99\""), std::string::npos);
    // The number of surviving lines depends on their length, so the first event is worked out from
    // it: with 38 lines left, they must run from event_62 to event_99 without a gap.
    const int first = 100 - static_cast<int>(lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_NE(lines[i].find("\"event_" + std::to_string(first + static_cast<int>(i)) + "\""),
                  std::string::npos)
            << lines[i];
}

// An event is logged first so that the file is open when its descriptors are looked up. Comparing
// with a one-element list also fails if there is no descriptor on the file, or more than one.
TEST(Analytics, TheFileIsNotInheritedByProgramsTheGameStarts) {
    svctest::TempDir dir;
    Analytics analytics(dir.path());
    analytics.logEvent("a");
    EXPECT_EQ(child_test::descriptorsOn(analytics.filePath()), std::vector<bool>{true});
}
