// tests/engine/platform/FramePacerTest.cpp — pacing and delta measurement on a scripted clock.
#include "engine/platform/FramePacer.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {
// A clock that moves only when the loop "works" or the pacer sleeps.
struct ScriptedClock {
    double t = 100.0;
    std::vector<double> sleeps;
    FramePacer pacer(double interval) {
        return FramePacer(
            interval, [this] { return t; },
            [this](double s) {
                sleeps.push_back(s);
                t += s;
            });
    }
};
} // namespace

TEST(FramePacer, SleepsTheRestOfEachIntervalAndReportsTheWholeFrame) {
    ScriptedClock clock;
    FramePacer pacer = clock.pacer(0.02);
    EXPECT_DOUBLE_EQ(pacer.frame(), 0.02) << "the first frame reports one interval";
    clock.t += 0.005; // the frame's work
    EXPECT_NEAR(pacer.frame(), 0.02, 1e-9);
    ASSERT_EQ(clock.sleeps.size(), 1u);
    EXPECT_NEAR(clock.sleeps[0], 0.015, 1e-9);
}

TEST(FramePacer, AFrameLateByLessThanAnIntervalIsMadeUpByTheNext) {
    ScriptedClock clock;
    FramePacer pacer = clock.pacer(0.02);
    pacer.frame();
    clock.t += 0.03; // 10 ms late: no sleep
    EXPECT_NEAR(pacer.frame(), 0.03, 1e-9);
    EXPECT_TRUE(clock.sleeps.empty());
    clock.t += 0.002; // the next deadline is still on the old schedule: 100.04
    EXPECT_NEAR(pacer.frame(), 0.01, 1e-9);
    ASSERT_EQ(clock.sleeps.size(), 1u);
    EXPECT_NEAR(clock.t, 100.04, 1e-9);
}

TEST(FramePacer, AStallRestartsTheScheduleAndCountsAsOneLongFrameAtMost) {
    ScriptedClock clock;
    FramePacer pacer = clock.pacer(0.02);
    pacer.frame();
    clock.t += 3.0; // a debugger break
    EXPECT_DOUBLE_EQ(pacer.frame(), 0.25) << "clamped to the longest delta";
    clock.t += 0.005;
    EXPECT_NEAR(pacer.frame(), 0.02, 1e-9) << "paced from the stall's end, no burst of catch-up frames";
}

TEST(FramePacer, WithoutATargetItOnlyMeasures) {
    ScriptedClock clock;
    FramePacer pacer = clock.pacer(0.0);
    EXPECT_DOUBLE_EQ(pacer.frame(), 0.0);
    clock.t += 0.007;
    EXPECT_NEAR(pacer.frame(), 0.007, 1e-9);
    EXPECT_TRUE(clock.sleeps.empty());
}
