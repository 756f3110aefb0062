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
    for (const Frame& f : frames) {
        stats.frame(t, t + f.ms / 1000.0, f.loads, "Scene");
        t += f.ms / 1000.0;
    }
    stats.frame(t, t, false, "Scene"); // the frame that closes the last interval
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

} // namespace
