// tests/engine/core/ScheduleTests.cpp — scheduled calls and the order of everything that falls due in step 7.
#include <gtest/gtest.h>

#include <ostream>

#include <cstdint>
#include <vector>

#include "tests/engine/core/CoreFixture.hpp"

namespace coretest {
namespace {

using engine::Object;
using engine::Sequence;

// Steps the world frame by frame and notes when scheduled calls arrive, as frame numbers, times or
// journal entries. With the usual step of 1/60 second, a delay turns into an exact expected frame.
// Calls belong to a component and carry a name, which is what cancelling and querying work on;
// they share one due order with the waits of sequences.
class Schedule : public CoreTest {
protected:
    Recorder* caller() {
        Recorder* r = record(make("Caller"), "Caller");
        r->recordFrames = false;
        return r;
    }
    // A call that appends the frame it came in.
    std::function<void()> counting(std::vector<int64_t>& at) {
        // The list is captured by reference, so it must outlive every frame in which the call can
        // still fire.
        return [this, &at] { at.push_back(world.frameCount()); };
    }
};

struct DelayCase {
    double delay;
    int64_t expectedFrame; // scheduled between frames, before frame 1
};
void PrintTo(const DelayCase& c, std::ostream* os) {
    *os << "delay " << c.delay;
}

class OneShot : public Schedule, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(OneShot, ComesOnceInTheFirstFrameThatReachesItsDelay) {
    Recorder* r = caller();
    std::vector<int64_t> at;
    r->schedule(counting(at), GetParam().delay, "once");
    EXPECT_TRUE(r->isScheduled("once"));
    // The longest delay ends at frame 60, so the extra 30 frames would expose a second call.
    frames(90);
    EXPECT_EQ(at, (std::vector<int64_t>{GetParam().expectedFrame})) << "delay " << GetParam().delay;
    EXPECT_FALSE(r->isScheduled("once"));
}

// A delay rounds up to whole frames: 0.02 is not reached at 0.0167 in frame 1 but is at 0.0333 in
// frame 2. A delay of exactly one step still counts as reached in frame 1.
INSTANTIATE_TEST_SUITE_P(Delays, OneShot,
                         ::testing::Values(DelayCase{0, 1}, DelayCase{0.01, 1}, DelayCase{1.0 / 60, 1},
                                           DelayCase{0.02, 2}, DelayCase{0.1, 6}, DelayCase{0.5, 30},
                                           DelayCase{1.0, 60}));

TEST_F(Schedule, RepeatingCallsAreDueAtThePreviousDueTimePlusTheIntervalWithoutDrift) {
    Recorder* r = caller();
    // The interval is 4.2 steps, deliberately not a whole number. Due times 0.05, 0.12, 0.19 and
    // 0.26 give frames 3, 8, 12 and 16. Counting each interval from the frame of the previous call
    // would round up to 5 steps every time and drift.
    const double first = 0.05, interval = 0.07, step = 1.0 / 60;
    std::vector<double> callTimes;
    r->scheduleRepeating([&] { callTimes.push_back(world.time()); }, first, interval, "tick");

    for (int f = 0; f < 500; ++f) {
        size_t before = callTimes.size();
        double previousFrameTime = world.time();
        world.frame();
        if (callTimes.size() == before) continue;
        ASSERT_EQ(callTimes.size(), before + 1) << "at most one call a frame";
        // Call k is due at first + k * interval: it comes in the first frame whose time reaches that.
        double due = first + static_cast<double>(before) * interval;
        // The small slack absorbs rounding in the summed frame times. Together the two checks pin
        // the call to one frame: the due time is reached now and was not reached a frame ago.
        EXPECT_GE(world.time(), due - 1e-6) << "call " << before;
        EXPECT_LT(previousFrameTime, due - 1e-6) << "call " << before << " came a frame late";
    }
    ASSERT_GE(callTimes.size(), 100u);
    EXPECT_NEAR(callTimes[99], first + 99 * interval, step) << "no drift after 100 calls";
}

// About 16 due times pass in each step, but the backlog is not worked off in a burst.
TEST_F(Schedule, AtMostOneRepeatingCallFiresPerFrameEvenWhenTheIntervalIsShorterThanAStep) {
    Recorder* r = caller();
    std::vector<int64_t> at;
    r->scheduleRepeating(counting(at), 0, 0.001, "fast");
    frames(20);
    ASSERT_EQ(at.size(), 20u);
    for (size_t i = 0; i < at.size(); ++i) EXPECT_EQ(at[i], static_cast<int64_t>(i) + 1);
}

TEST_F(Schedule, CallsAreHeldWhileTheTimeScaleIsZero) {
    Recorder* r = caller();
    std::vector<int64_t> once, now, fast;
    world.setTimeScale(0);
    r->schedule(counting(once), 0.1, "once");
    r->schedule(counting(now), 0, "now");
    frames(100);
    EXPECT_TRUE(once.empty());
    EXPECT_TRUE(now.empty()) << "a call with no delay waits for game time to run again too";

    world.setTimeScale(1);
    frames(6);
    // The 100 held frames add no game time. The undelayed call comes in the first running frame,
    // 101, and the one with 0.1 seconds needs six running frames, which ends at 106.
    EXPECT_EQ(now, (std::vector<int64_t>{101}));
    EXPECT_EQ(once, (std::vector<int64_t>{106}));

    // A repeating call whose interval is shorter than a step is behind its due times; pausing holds it.
    r->scheduleRepeating(counting(fast), 0, 0.001, "fast");
    frames(10);
    EXPECT_EQ(fast.size(), 10u);
    world.setTimeScale(0);
    frames(10);
    EXPECT_EQ(fast.size(), 10u);
    world.setTimeScale(1);
    frames(3);
    // Three frames give three calls, so the backlog does not burst out when time runs again.
    EXPECT_EQ(fast.size(), 13u);
}

// Unlike sequences, scheduled calls survive an inactive ancestor as well as a disabled component.
TEST_F(Schedule, CallsGoOnThroughDeactivationAndDisable) {
    Object* parent = make("Parent");
    Recorder* r = record(make("Child", parent), "Child");
    r->recordFrames = false;
    std::vector<int64_t> at;
    r->scheduleRepeating(counting(at), 0.1, 0.1, "tick");
    r->setEnabled(false);
    parent->setActive(false);
    frames(30);
    EXPECT_EQ(at, (std::vector<int64_t>{6, 12, 18, 24, 30}));
}

TEST_F(Schedule, CallsOfADestroyedComponentAreDropped) {
    Recorder* r = caller();
    Recorder* other = record(&r->object(), "Other");
    std::vector<int64_t> mine, theirs;
    r->schedule(counting(mine), 0.1, "later");
    r->scheduleRepeating(counting(mine), 0.05, 0.05, "often");
    // Same object, same name and same delay as a call of the destroyed component, which shows that
    // ownership is per component.
    other->schedule(counting(theirs), 0.1, "later");
    world.destroy(r);
    frames(30);
    EXPECT_TRUE(mine.empty());
    EXPECT_EQ(theirs, (std::vector<int64_t>{6}));
}

TEST_F(Schedule, CancelDropsTheCallsOfThatNameOnly) {
    Recorder* r = caller();
    Recorder* other = record(&r->object(), "Other");
    std::vector<int64_t> a, b, otherA;
    r->schedule(counting(a), 0.1, "a");
    r->scheduleRepeating(counting(a), 0.05, 0.05, "a");
    r->schedule(counting(b), 0.1, "b");
    other->schedule(counting(otherA), 0.1, "a");
    // One cancel removes both the single and the repeating call of this name. The other
    // component's "a" is untouched, and cancelling an unknown name does nothing.
    r->cancel("a");
    r->cancel("never scheduled");
    EXPECT_FALSE(r->isScheduled("a"));
    EXPECT_TRUE(r->isScheduled("b"));
    EXPECT_TRUE(other->isScheduled("a"));
    frames(30);
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(b, (std::vector<int64_t>{6}));
    EXPECT_EQ(otherA, (std::vector<int64_t>{6}));
}

TEST_F(Schedule, ARepeatingCallCanCancelItselfAndScheduleAnother) {
    Recorder* r = caller();
    std::vector<int64_t> at, replacement;
    r->scheduleRepeating(
        [&] {
            at.push_back(world.frameCount());
            if (at.size() == 3) {
                // The cancel has to come before the new call, since it drops everything under that
                // name. The replacement counts from frame 18, so its 0.1 seconds end at frame 24.
                r->cancel("tick");
                r->schedule(counting(replacement), 0.1, "tick");
            }
        },
        0.1, 0.1, "tick");
    frames(60);
    EXPECT_EQ(at, (std::vector<int64_t>{6, 12, 18}));
    EXPECT_EQ(replacement, (std::vector<int64_t>{24}));
}

// The text is taken by value so that it lives in the coroutine's frame and is still valid after
// the wait.
Sequence noteAfter(Recorder* self, double seconds, std::string what) {
    co_await self->wait(seconds);
    self->note(what);
}

TEST_F(Schedule, Step7RunsItemsInTheOrderTheyFellDueAndTiesInTheOrderStarted) {
    world.setFixedStep(0.1); // everything below falls due within frame 1
    Recorder* r = caller();
    world.frame();
    auto call = [r](std::string what) { return [r, what] { r->note(what); }; };
    // Started out of due order on purpose. Sorting by due time gives 0.00, then the three at 0.03,
    // then the two at 0.05; within a tie, calls and waits keep the order in which they were
    // started, whichever kind they are.
    r->schedule(call("call 0.05 first"), 0.05, "x");
    r->start(noteAfter(r, 0.03, "wait 0.03 first"));
    r->schedule(call("call 0.03 second"), 0.03, "z");
    r->start(noteAfter(r, 0.05, "wait 0.05 second"));
    r->schedule(call("call 0.00"), 0, "v");
    r->start(noteAfter(r, 0.03, "wait 0.03 third"));
    journal.clear();
    world.frame();
    EXPECT_EQ(journal,
              (Journal{"Caller.call 0.00", "Caller.wait 0.03 first", "Caller.call 0.03 second",
                       "Caller.wait 0.03 third", "Caller.call 0.05 first", "Caller.wait 0.05 second"}));
}

} // namespace
} // namespace coretest
