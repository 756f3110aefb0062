// tests/engine/core/SequenceTests.cpp — timed sequences: waits in game time, stopping, independence, faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/engine/core/CoreFixture.hpp"

namespace coretest {
namespace {

using engine::Object;
using engine::Sequence;

// Runs coroutines as timed sequences owned by a component and checks the frame in which each wait
// resumes. Starting one runs its body up to the first wait; from then on the world resumes it when
// its wait falls due, in order of due time and then of when the wait began. Sequences end when
// their body finishes, or are stopped by deactivation, destruction or an explicit stop, which also
// releases the coroutine frame. The coroutines report through raw pointers to lists and probes,
// which must outlive them. Two larger tests compare the full resume order with a computed one.
Sequence waitOnce(Recorder* self, double seconds, bool useNextFrame, std::vector<int64_t>* resumed) {
    if (useNextFrame)
        co_await self->nextFrame();
    else
        co_await self->wait(seconds);
    resumed->push_back(self->world().frameCount());
}

// Each wait begins in the frame that ended the one before, so any frame lost between waits would
// add up in the recorded numbers.
Sequence waitInLoop(Recorder* self, double seconds, int times, std::vector<int64_t>* resumed) {
    for (int i = 0; i < times; ++i) {
        co_await self->wait(seconds);
        resumed->push_back(self->world().frameCount());
    }
}

Sequence tickForever(Recorder* self, Probe* probe) {
    // The guard is a local of the coroutine and is destroyed along with its frame. That is how a
    // test learns, through the probe, that an endless sequence has been released.
    FrameGuard guard{probe};
    for (;;) {
        co_await self->nextFrame();
        ++probe->ticks;
    }
}

class Sequences : public CoreTest {
protected:
    Recorder* runner() {
        Recorder* r = record(make("Runner"), "Runner");
        r->recordFrames = false;
        return r;
    }
};

struct WaitCase {
    const char* name;
    double seconds;
    bool useNextFrame;
    double scale;
    bool beginInUpdate; // begun in step 6 of a frame, otherwise between frames
    int expectedFrames; // frames until it resumes; 0: not within 300 frames
};
void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.name;
}

class Waits : public Sequences, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(Waits, ResumeAfterTheGameTimeTheyAskForAndNeverInTheirOwnFrame) {
    const WaitCase& c = GetParam();
    Recorder* r = runner();
    world.setTimeScale(c.scale);
    world.frame();
    std::vector<int64_t> resumed;
    // Stays negative until the sequence has been started. Update comes in every frame, and this
    // keeps the action from starting a second one.
    int64_t begun = -1;
    auto begin = [&] {
        begun = world.frameCount();
        r->start(waitOnce(r, c.seconds, c.useNextFrame, &resumed));
    };
    if (c.beginInUpdate)
        r->action = [&](std::string_view cb) {
            if (cb == "update" && begun < 0) begin();
        };
    else
        begin();
    // Ends at the first resume. The cap is there for the held wait; the longest wait that does
    // resume takes 60 frames.
    for (int i = 0; i < 300 && resumed.empty(); ++i) world.frame();

    if (c.expectedFrames == 0) {
        EXPECT_TRUE(resumed.empty()) << c.name;
        // A wait held by a zero time scale is still a running sequence, not a dropped one.
        EXPECT_EQ(r->runningSequences(), 1);
    } else {
        ASSERT_EQ(resumed.size(), 1u) << c.name;
        EXPECT_EQ(resumed[0] - begun, c.expectedFrames) << c.name;
        EXPECT_EQ(r->runningSequences(), 0);
    }
}

// Frames follow from the wait divided by the scaled step: 0.5 seconds at half speed gains 1/120 a
// frame and takes 60 frames, at double speed 1/30 a frame and takes 15. Zero and negative waits
// mean the next frame and ignore the time scale, while any positive wait is held at scale 0. The
// cases begun in update matter because step 7 of that same frame is still to come and must not
// resume them.
const WaitCase kWaits[] = {
    {"wait0", 0, false, 1, false, 1},
    {"wait0_at_scale_0", 0, false, 0, false, 1},
    {"wait0_from_update", 0, false, 1, true, 1},
    {"wait0_from_update_at_scale_0", 0, false, 0, true, 1},
    {"nextFrame", 0, true, 1, false, 1},
    {"nextFrame_at_scale_0", 0, true, 0, true, 1},
    {"negative_is_next_frame", -1, false, 1, false, 1},
    {"hundredth_of_a_second", 0.01, false, 1, false, 1},
    {"hundredth_of_a_second_from_update", 0.01, false, 1, true, 1},
    {"exactly_one_step", 1.0 / 60, false, 1, true, 1},
    {"a_bit_more_than_one_step", 0.02, false, 1, false, 2},
    {"half_a_second", 0.5, false, 1, false, 30},
    {"half_a_second_from_update", 0.5, false, 1, true, 30},
    {"one_second", 1.0, false, 1, false, 60},
    {"half_a_second_at_half_speed", 0.5, false, 0.5, false, 60},
    {"half_a_second_at_double_speed", 0.5, false, 2, false, 15},
    {"positive_at_scale_0_holds", 0.01, false, 0, false, 0},
};

// The case names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Waits, ::testing::ValuesIn(kWaits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Sequences, StartRunsTheBodyAtOnceUpToTheFirstWait) {
    Recorder* r = runner();
    // The recorder is passed as a parameter rather than captured. Parameters are copied into the
    // coroutine's frame, while the lambda object is gone at the end of this statement and its
    // captures with it.
    r->start([](Recorder* self) -> Sequence {
        self->note("before wait");
        co_await self->wait(1);
        self->note("after wait");
    }(r));
    EXPECT_EQ(journal.back(), "Runner.before wait");
    EXPECT_EQ(r->runningSequences(), 1);
}

TEST_F(Sequences, ChainedWaitsAddUpWithoutLosingFrames) {
    Recorder* r = runner();
    std::vector<int64_t> resumed;
    r->start(waitInLoop(r, 0.1, 10, &resumed));
    frames(70);
    // Each wait of 0.1 is six steps. Losing one frame per wait would give 7, 14, 21 instead.
    EXPECT_EQ(resumed, (std::vector<int64_t>{6, 12, 18, 24, 30, 36, 42, 48, 54, 60}));
}

TEST_F(Sequences, PositiveWaitBegunAtScaleZeroHoldsUntilTheScaleReturns) {
    Recorder* r = runner();
    std::vector<int64_t> resumed;
    world.setTimeScale(0);
    r->start(waitOnce(r, 0.5, false, &resumed));
    frames(200);
    EXPECT_TRUE(resumed.empty());
    world.setTimeScale(1);
    // The wait needs 30 frames of running time. The 200 paused frames count for nothing, so frame
    // 229 is still too early and frame 230 is the one.
    frames(29);
    EXPECT_TRUE(resumed.empty());
    world.frame();
    EXPECT_EQ(resumed, (std::vector<int64_t>{230}));
}

TEST_F(Sequences, StopOnDeactivationOfAnAncestorAndStayStoppedAfterReactivation) {
    Object* parent = make("Parent");
    Recorder* r = record(make("Child", parent), "Child");
    r->recordFrames = false;
    Probe* p = probe();
    r->start(tickForever(r, p));
    frames(3);
    EXPECT_EQ(p->ticks, 3);

    parent->setActive(false);
    // Checked with no frame in between: the release happens inside the setActive call, not at the
    // next step.
    EXPECT_TRUE(p->freed) << "the stopped sequence's frame is released";
    EXPECT_EQ(r->runningSequences(), 0);
    frames(2);
    parent->setActive(true);
    frames(3);
    EXPECT_EQ(p->ticks, 3);
}

// Disabling the component differs from deactivating its object: only the latter stops sequences.
TEST_F(Sequences, GoOnWhenOnlyTheComponentIsDisabled) {
    Recorder* r = runner();
    Probe* p = probe();
    r->start(tickForever(r, p));
    r->setEnabled(false);
    frames(4);
    EXPECT_EQ(p->ticks, 4);
    EXPECT_FALSE(p->freed);
}

TEST_F(Sequences, SeveralOfOneComponentRunIndependently) {
    Recorder* r = runner();
    std::vector<int64_t> fast, slow, once;
    r->start(waitInLoop(r, 0.1, 5, &fast));
    r->start(waitInLoop(r, 0.25, 2, &slow));
    frames(10);
    // Started after frame 10, so it resumes in frame 11, whatever the two longer ones are doing. A
    // wait of 0.25 is 15 steps, hence 15 and 30 for the slow one.
    r->start(waitOnce(r, 0, false, &once));
    EXPECT_EQ(r->runningSequences(), 3);
    frames(30);
    EXPECT_EQ(fast, (std::vector<int64_t>{6, 12, 18, 24, 30}));
    EXPECT_EQ(slow, (std::vector<int64_t>{15, 30}));
    EXPECT_EQ(once, (std::vector<int64_t>{11}));
    EXPECT_EQ(r->runningSequences(), 0);

    Probe* a = probe();
    Probe* b = probe();
    r->start(tickForever(r, a));
    r->start(tickForever(r, b));
    world.frame();
    EXPECT_EQ(a->ticks + b->ticks, 2);
    // Both coroutine frames are released by the call itself, and the next frame adds no tick.
    r->stopAllSequences();
    EXPECT_TRUE(a->freed && b->freed);
    world.frame();
    EXPECT_EQ(a->ticks + b->ticks, 2);
}

Sequence deactivateOwnObject(Recorder* self, bool reactivate, Probe* probe) {
    FrameGuard guard{probe};
    co_await self->nextFrame();
    // The sequence is stopped while its own body is running. The body still goes on to its next
    // co_await, and the frame is released there instead of under the running code. Reactivating
    // the object does not undo the stop, so the last note must not appear.
    self->object().setActive(false);
    if (reactivate) self->object().setActive(true);
    self->note("went on to its next wait");
    co_await self->nextFrame();
    self->note("resumed after stopping");
}

// The journal is cleared for each round because both recorders use the name "Runner". The two
// rounds differ by one "enabled" entry, which lands before the note since callbacks run inside
// setActive.
TEST_F(Sequences, OneThatDeactivatesItsOwnObjectStopsSafely) {
    for (bool reactivate : {false, true}) {
        journal.clear();
        Recorder* r = record(make(reactivate ? "Blinker" : "Hider"), "Runner");
        r->recordFrames = false;
        Probe* p = probe();
        r->start(deactivateOwnObject(r, reactivate, p));
        frames(3);
        EXPECT_TRUE(p->freed);
        EXPECT_EQ(r->runningSequences(), 0);
        Journal expected{"Runner.created", "Runner.enabled", "Runner.firstFrame", "Runner.disabled"};
        if (reactivate) expected.push_back("Runner.enabled");
        expected.push_back("Runner.went on to its next wait");
        EXPECT_EQ(of(journal, "Runner"), expected) << "reactivate " << reactivate;
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(Sequences, OneThatDeactivatesItsObjectInItsFirstStepStopsInsideStart) {
    Recorder* r = runner();
    Probe* p = probe();
    // Here the stop comes while start is still running the body. The sequence ends at its first
    // wait, so the frame is already released when start returns.
    r->start([](Recorder* self, Probe* probe) -> Sequence {
        FrameGuard guard{probe};
        self->object().setActive(false);
        co_await self->wait(0.1);
        self->note("resumed after stopping");
    }(r, p));
    EXPECT_TRUE(p->freed);
    EXPECT_EQ(r->runningSequences(), 0);
    r->object().setActive(true);
    // Ten frames go well past the 0.1 second wait, so a sequence revived by the reactivation would
    // have left its note.
    frames(10);
    EXPECT_TRUE(only(journal, {"resumed after stopping"}).empty());
}

TEST_F(Sequences, OneStoppedByAnEarlierStepOfTheSameFrameDoesNotResume) {
    Object* other = make("Other");
    Recorder* victim = record(other, "Victim");
    Recorder* r = runner();
    Probe* p = probe();
    r->start([](Recorder* self, Object* o) -> Sequence {
        co_await self->nextFrame();
        o->setActive(false);
    }(r, other));
    // Must be started second. Both waits fall due together and ties go in starting order, so the
    // deactivation comes first; the other way round the victim would tick once.
    victim->start(tickForever(victim, p));
    frames(3);
    EXPECT_EQ(p->ticks, 0) << "its resume was due in the same step but came after the stop";
    EXPECT_TRUE(p->freed);
}

// The time scale is restored before the note is written, so whatever this releases can only follow
// the note in the journal.
Sequence noteAfterNextFrame(Recorder* self, std::string what, bool unpause) {
    co_await self->nextFrame();
    if (unpause) self->world().setTimeScale(1);
    self->note(what);
}

TEST_F(Sequences, OneWhoseComponentIsDestroyedIsDropped) {
    Recorder* r = runner();
    Object* o = &r->object();
    Recorder* other = record(o, "Other");
    Probe* mine = probe();
    Probe* theirs = probe();
    r->start(tickForever(r, mine));
    other->start(tickForever(other, theirs));
    world.frame();
    // The request takes effect after the sequences of the coming frame have run. The sequence
    // therefore ticks in frames 1 and 2 and is released by the end of frame 2, while the other
    // component on the same object reaches 4 ticks.
    world.destroy(r);
    world.frame();
    EXPECT_TRUE(mine->freed);
    EXPECT_FALSE(theirs->freed);
    frames(2);
    EXPECT_EQ(mine->ticks, 2) << "it still ran in the frame of the destroy request";
    EXPECT_EQ(theirs->ticks, 4);

    world.destroy(o);
    world.frame();
    EXPECT_TRUE(theirs->freed);
}

// Each wait of many sequences, checked against a plain model of step 7: every frame, the waits that
// began in an earlier frame and whose due time is reached, sorted by due time and then by the order
// in which they began. The waits mix a few common lengths (long sorted runs of the queue), lengths
// that interleave them, and odd ones that follow no run, so that the queue's runs, its heap and the
// batches it fires from one run all take part.
struct Resumed {
    int64_t frame;
    int sequence;
    // Lets a whole entry be compared at once, so that a wrong frame and a wrong order both show
    // up.
    bool operator==(const Resumed&) const = default;
};

// The list of waits is taken by value because the loop keeps walking it across suspensions, after
// the caller's vector or temporary may be gone.
Sequence waitEach(Recorder* self, int id, std::vector<double> waits, std::vector<Resumed>* log) {
    for (double w : waits) {
        co_await self->wait(w);
        log->push_back({self->world().frameCount(), id});
    }
}

TEST_F(Sequences, ManyWaitsResumeInTheOrderTheyFellDueAndTiesInTheOrderTheyBegan) {
    constexpr int kSequences = 300;
    constexpr int kFrames = 120;
    const double step = world.fixedStep();
    // A small generator with a fixed start gives the same mix of waits on each run, so a failure
    // can be repeated. Unsigned overflow wraps by definition.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so they are shifted out
        // before the remainder is taken.
        return (seed >> 8) % n;
    };
    const double common[] = {0, step, 0.05, 0.1, 0.25};
    std::vector<std::vector<double>> waits(kSequences);
    // About three in four waits use a common length; the rest are multiples of 0.013, up to 0.52
    // seconds.
    for (auto& list : waits)
        for (int i = 0; i < 12; ++i) list.push_back(next(4) != 0 ? common[next(5)] : 0.013 * (1 + next(40)));

    // The model: (due, began, sequence, index of its next wait), one entry per waiting sequence.
    struct Waiting {
        double due;
        uint64_t began;
        int sequence;
        size_t index;
        int64_t frame;
    };
    std::vector<Waiting> waiting;
    uint64_t began = 0;
    double now = world.time();
    // Frame 0 stands for begun before the first frame, and the tickets follow the order in which
    // the real sequences are started below.
    for (int i = 0; i < kSequences; ++i) waiting.push_back({now + waits[i][0], ++began, i, 0, 0});
    std::vector<Resumed> expected;
    for (int64_t frame = 1; frame <= kFrames; ++frame) {
        now += step;
        std::vector<Waiting> due, rest;
        // A zero wait begun in this frame is already due by time, so the frame check is what holds
        // it back until the next one. The slack on the due time keeps rounding in the summed steps
        // from costing a frame.
        for (const Waiting& w : waiting) (w.frame < frame && w.due <= now + 1e-6 ? due : rest).push_back(w);
        std::sort(due.begin(), due.end(), [](const Waiting& a, const Waiting& b) {
            return a.due != b.due ? a.due < b.due : a.began < b.began;
        });
        // Walks the waits in resume order, because each resumed sequence takes the ticket for its
        // next wait at that moment. Tickets given in another order would change later ties.
        for (const Waiting& w : due) {
            expected.push_back({frame, w.sequence});
            // The next wait counts from the current frame's time, not from the old due time: after
            // a wait of 0.013 that resumed at 0.0167, the next one starts at 0.0167.
            if (w.index + 1 < waits[w.sequence].size())
                rest.push_back(
                    {now + waits[w.sequence][w.index + 1], ++began, w.sequence, w.index + 1, frame});
        }
        waiting = std::move(rest);
    }

    Recorder* r = runner();
    std::vector<Resumed> log;
    for (int i = 0; i < kSequences; ++i) r->start(waitEach(r, i, waits[i], &log));
    frames(kFrames);
    // The sizes must match first, since the loop indexes both lists.
    ASSERT_EQ(log.size(), expected.size());
    for (size_t i = 0; i < log.size(); ++i)
        ASSERT_EQ(log[i], expected[i])
            << "resume " << i << ": frame " << log[i].frame << ", sequence " << log[i].sequence
            << " instead of frame " << expected[i].frame << ", sequence " << expected[i].sequence;
}

// The first of a full queue of due sequences starts more in its step: the queue grows under the rest
// of the frame's resumes, which must still each run once, and every one keeps its place after.
Sequence startMoreOnStep(Recorder* self, int startOn, int more, std::vector<Resumed>* log) {
    const double step = self->world().fixedStep();
    for (int n = 1;; ++n) {
        co_await self->wait(step);
        log->push_back({self->world().frameCount(), 0});
        // The new sequences begin their first wait inside start, ahead of this one's next wait.
        // Their ids begin at 1000 to stay apart from the waiting ones, which use 0 to 63.
        if (n == startOn)
            for (int k = 0; k < more; ++k) self->start(waitEach(self, 1000 + k, {step, step}, log));
    }
}

TEST_F(Sequences, OnesStartedWhileAFullQueueResumesKeepEveryPlace) {
    constexpr int kWaiting = 64; // fills the queue's first buffer exactly
    constexpr int kMore = 200;
    const double step = world.fixedStep();
    Recorder* r = runner();
    std::vector<Resumed> log;
    // Started first, so it leads each tie and adds the others while the remaining 63 are still due
    // in the same frame.
    r->start(startMoreOnStep(r, 3, kMore, &log));
    // Eight waits outlast the six frames that are run, so none of these drops out of the expected
    // list.
    for (int i = 1; i < kWaiting; ++i) r->start(waitEach(r, i, std::vector<double>(8, step), &log));
    frames(6);

    // Those started inside the first one's step took their tickets before it waited again, so they
    // come first from the frame after; they end after two steps.
    std::vector<Resumed> expected;
    for (int64_t frame = 1; frame <= 6; ++frame) {
        if (frame == 4 || frame == 5)
            for (int k = 0; k < kMore; ++k) expected.push_back({frame, 1000 + k});
        // Frame 3 still shows just the 64 old ones, since those added in it wait a full step.
        // Frames 4 and 5 hold 264 entries each, and frame 6 is back to 64.
        for (int i = 0; i < kWaiting; ++i) expected.push_back({frame, i});
    }
    ASSERT_EQ(log.size(), expected.size());
    for (size_t i = 0; i < log.size(); ++i)
        ASSERT_EQ(log[i], expected[i])
            << "resume " << i << ": frame " << log[i].frame << ", sequence " << log[i].sequence
            << " instead of frame " << expected[i].frame << ", sequence " << expected[i].sequence;
}

// While paused, a wait for the next frame still resumes but a scheduled call is held. The first
// sequence restores the time scale in the middle of step 7, and the held call must then run at its
// own place between the two sequences, neither after both nor a frame later.
TEST_F(Sequences, AStepThatUnpausesReleasesTheDueCallsInTheirPlace) {
    Recorder* r = runner();
    world.frame();
    r->start(noteAfterNextFrame(r, "first step unpauses", true));
    r->schedule([r] { r->note("call held while paused"); }, 0, "held");
    r->start(noteAfterNextFrame(r, "second step", false));
    world.setTimeScale(0);
    journal.clear();
    world.frame();
    EXPECT_EQ(journal,
              (Journal{"Runner.first step unpauses", "Runner.call held while paused", "Runner.second step"}));
}

} // namespace
} // namespace coretest
