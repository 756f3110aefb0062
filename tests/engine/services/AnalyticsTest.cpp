// tests/engine/services/AnalyticsTest.cpp — the dependency check's thread and frame, events in memory and
// in the JSON-lines file, the mark.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "engine/core/Log.hpp"
#include "tests/engine/services/ServicesRig.hpp"

using namespace engine;
using svctest::ServicesRig;

namespace {
// Runs the analytics service inside a rig whose frames are stepped by hand, and checks what
// callers hear, what stays in memory and what reaches the JSON-lines file. Dependency checks are
// asked for between frames, so their callbacks can only be observed after stepping again, while
// logged events are visible at once without a frame. Each test declares its scratch directory
// before its rig, so the rig is destroyed first and the directory is removed after it.
std::vector<std::string> linesOf(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Filled inside the callback, so it keeps the phase, frame and thread as they were at that moment;
// by the time the assertions run, the rig has moved on.
struct CheckRecord {
    int calls = 0;
    std::string status;
    std::string phase;
    int64_t frame = 0;
    bool mainThread = false;
};
} // namespace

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
    // Two frames are finished before the check is asked for, so the next one is frame 3, the
    // number expected below.
    rig.frames(2);
    analytics.checkDependencies([&](const std::string& status) {
        ++r.calls;
        r.status = status;
        r.phase = rig.phase;
        r.frame = rig.world.frameCount();
        r.mainThread = std::this_thread::get_id() == main;
    });
    EXPECT_EQ(r.calls, 0);
    // The result is due in the first of these two frames; the second shows that the callback is
    // not called again.
    rig.frames(2);
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.status, "available");
    EXPECT_EQ(r.frame, 3);
    EXPECT_EQ(r.phase, "start");
    EXPECT_TRUE(r.mainThread);
    EXPECT_NE(worker, main);
    EXPECT_FALSE(analytics.collectionEnabled()) << "switching collection on is the caller's";
}

TEST(Analytics, TheCheckReportsTheConfiguredStatusOrUnwritableStorage) {
    svctest::TempDir dir;
    { std::ofstream(dir.path() + "/file") << "not a directory"; }
    // The first two cases pass the configured status through. In the third, the path runs through
    // a regular file, so no directory can exist there and the storage failure must win over
    // "available".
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
        // A single frame has to be enough, with no sleep or retry, so the loop depends on that
        // frame delivering the worker's result.
        rig.frames(1);
        EXPECT_EQ(heard, c.expected) << c.status << " in " << c.directory;
    }
}

TEST(Analytics, EventsAreKeptInMemoryAndAppendedAsJsonLinesWithWhetherCollectionWasOn) {
    svctest::TempDir dir;
    // The "data" subdirectory does not exist yet, so the service has to create it before it can
    // write.
    ServicesRig rig(svctest::scenarioConfig(dir.path() + "/data"));
    Analytics& analytics = rig.services->analytics();
    // One frame moves the clock to 1/60 s, the time expected for the first event.
    rig.frames(1);
    analytics.logEvent("level_0_start");
    analytics.setCollectionEnabled(true);
    analytics.logEvent("player_selection");
    // The quotes and the newline test the escaping: a raw newline would split this record and make
    // linesOf return four lines instead of three.
    analytics.logEvent("odd \"name\"\n");

    ASSERT_EQ(analytics.events().size(), 3u);
    EXPECT_FALSE(analytics.events()[0].collected);
    EXPECT_TRUE(analytics.events()[1].collected);
    EXPECT_NEAR(analytics.events()[0].seconds, 1.0 / 60.0, 1e-9);
    EXPECT_EQ(analytics.filePath(), dir.path() + "/data/analytics.jsonl");

    std::vector<std::string> lines = linesOf(analytics.filePath());
    ASSERT_EQ(lines.size(), 3u);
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
    // The mark only moves the point where counting starts; the two earlier events still count
    // towards the file's total of four at the end.
    rig.services->mark();
    EXPECT_EQ(analytics.countSinceMark("rewarded_shown"), 0);
    analytics.logEvent("rewarded_shown");
    analytics.logEvent("level_1_completed");
    EXPECT_EQ(analytics.countSinceMark("rewarded_shown"), 1);
    EXPECT_EQ(analytics.countSinceMark("level_1_completed"), 1);

    analytics.setCollectionEnabled(true);
    rig.services->resetRun();
    EXPECT_TRUE(analytics.events().empty());
    EXPECT_FALSE(analytics.collectionEnabled());
    EXPECT_EQ(linesOf(analytics.filePath()).size(), 4u) << "the file keeps what was sent";
}

TEST(Analytics, AnUnwritableFileIsReportedOnceAndEventsStayInMemory) {
    svctest::TempDir dir;
    { std::ofstream(dir.path() + "/file") << "not a directory"; }
    // The data directory is itself a regular file, so no analytics file can be opened below it.
    ServicesRig rig(svctest::scenarioConfig(dir.path() + "/file"));
    // Capturing starts before the first event, because the error is expected while logging and
    // must appear once for two events.
    LogCapture log;
    rig.services->analytics().logEvent("a");
    rig.services->analytics().logEvent("b");
    EXPECT_EQ(log.count("engine: error: services: cannot open the analytics file"), 1);
    EXPECT_EQ(rig.services->analytics().events().size(), 2u);
}
