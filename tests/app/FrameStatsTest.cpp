// tests/app/FrameStatsTest.cpp — which frame an interval belongs to, and what counts as a hitch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/FrameStats.hpp"

namespace {

// One frame of a run: how long it took from its start to the next frame's, and whether it loaded a
// scene. Work takes the whole frame here; only intervals matter to these checks.
struct Frame {
    double ms;
    bool loads = false;
};

std::string value(const std::string& summary, const std::string& key) {
    auto at = summary.find(key + "=");
    if (at == std::string::npos) return "";
    at += key.size() + 1;
    return summary.substr(at, summary.find('\n', at) - at);
}

std::string run(const std::vector<Frame>& frames) {
    village::FrameStats stats(1.0 / 60.0);
    double t = 0;
    int loads = 0;
    for (const Frame& f : frames) {
        loads += f.loads ? 1 : 0;
        stats.frame(t, t + f.ms / 1000.0, f.loads, "Scene" + std::to_string(loads));
        t += f.ms / 1000.0;
    }
    stats.frame(t, t, false, "Scene" + std::to_string(loads)); // the frame that closes the last interval
    return stats.summary();
}

TEST(FrameStats, ALoadAndTheNewScenesFirstFrameAreKeptApartFromHitchesInPlay) {
    const Frame play{16.7};
    struct Case {
        const char* name;
        std::vector<Frame> frames;
        const char* hitches;
        const char* cutMax;
    };
    const Case cases[] = {
        {"even frames", {play, play, play}, "0", "0.00"},
        {"a long frame in play", {play, {40}, play}, "1", "0.00"},
        {"a long load frame", {play, {120, true}, play, play}, "0", "16.70"},
        {"a long first frame after a load", {play, {30, true}, {45}, play}, "0", "45.00"},
        {"a long frame two after a load", {play, {30, true}, play, {45}, play}, "1", "16.70"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::string s = run(k.frames);
        EXPECT_EQ(value(s, "hitches"), k.hitches) << s;
        EXPECT_EQ(value(s, "cut_max_ms"), k.cutMax) << s;
    }
}

// A load frame and the first frame after it are the load's: reported with it (the longest of either,
// and how many loads went over 50 ms), never as play work, whose long frames are counted apart.
TEST(FrameStats, LoadFramesAndTheFrameAfterEachAreCountedAsTheLoadsNotAsPlay) {
    const Frame play{10};
    struct Case {
        const char* name;
        std::vector<Frame> frames;
        const char* loadMax;
        const char* loadsOver50;
        const char* workMax;
        const char* workOver25;
    };
    const Case cases[] = {
        {"play only", {play, {30}, play}, "0.00", "0", "30.00", "1"},
        {"a slow load frame", {play, {80, true}, play, play}, "80.00", "1", "10.00", "0"},
        {"a slow frame after a quick load", {play, {20, true}, {70}, play}, "70.00", "1", "10.00", "0"},
        {"two loads, one slow", {{40, true}, play, {60, true}, {30}, play, {26}}, "60.00", "1", "26.00", "1"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::string s = run(k.frames);
        EXPECT_EQ(value(s, "load_max_ms"), k.loadMax) << s;
        EXPECT_EQ(value(s, "loads_over_50"), k.loadsOver50) << s;
        EXPECT_EQ(value(s, "work_max_ms"), k.workMax) << s;
        EXPECT_EQ(value(s, "work_over_25"), k.workOver25) << s;
    }
}

TEST(FrameStats, EachLoadIsListedWithTheSceneBeforeItAndPlayWorkIsSplitByScene) {
    village::FrameStats stats(1.0 / 60.0);
    stats.frame(0.00, 0.03, true, "Menu");
    stats.frame(0.03, 0.04, false, "Menu");
    stats.frame(0.04, 0.05, false, "Menu");
    stats.frame(0.05, 0.11, true, "Play");
    stats.frame(0.11, 0.12, false, "Play");
    stats.frame(0.12, 0.14, false, "Play");
    const std::string s = stats.summary();
    EXPECT_NE(s.find("load=Menu after the start, load frame 30.0 ms, next frame 10.0 ms\n"),
              std::string::npos)
        << s;
    EXPECT_NE(s.find("load=Play after Menu, load frame 60.0 ms, next frame 10.0 ms\n"), std::string::npos)
        << s;
    EXPECT_NE(s.find("scene=Menu frames 1 "), std::string::npos) << s;
    EXPECT_NE(s.find("scene=Play frames 1 work_p50 20.00"), std::string::npos) << s;
}

} // namespace
