// tests/engine/core/FaultTests.cpp — weak handles, checked lists, and faults turned into one error line.
#include <gtest/gtest.h>

#include <ostream>

#include <stdexcept>

#include "engine/core/Fault.hpp"
#include "engine/core/Ref.hpp"
#include "tests/engine/core/CoreFixture.hpp"

namespace coretest {
namespace {

using engine::List;
using engine::MissingReference;
using engine::Object;
using engine::Ref;
using engine::Sequence;

// Checks how the engine answers a bad reference or a throwing callback. Handles and lists throw
// MissingReference at the point of use, while a fault that leaves a component's callback,
// scheduled call or sequence step is caught by the world and becomes one error line. The fault
// tests make one recorder throw and use a second one to show that the rest of the pass still runs.
// The lines are read back through the fixture's log capture, and the journal shows which callbacks
// came.
class Handles : public CoreTest {};

TEST_F(Handles, ReadEmptyOnceTheTargetIsDestroyedAtTheEndOfTheFrame) {
    Object* o = make("O");
    Object* child = make("Child", o);
    Recorder* r = record(child, "R");
    Ref<Object> objectRef = o->ref();
    Ref<Recorder> componentRef(r);
    // A handle to a derived component converts to one of its base, and both go empty together.
    Ref<engine::Component> baseRef = componentRef;
    EXPECT_EQ(componentRef->name(), "R");
    EXPECT_EQ(baseRef.get(), r);

    // Only the root is destroyed; the handles to the child's component go empty with it, since the
    // whole subtree goes.
    world.destroy(o);
    EXPECT_TRUE(objectRef && componentRef && baseRef) << "still there until the end of the frame";
    world.frame();
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
    EXPECT_FALSE(baseRef);
    EXPECT_TRUE(objectRef == nullptr);
    EXPECT_THROW(objectRef->name(), MissingReference);
    // Each way of getting at the target is checked by itself: the arrow, the star and require all
    // throw on an empty handle.
    EXPECT_THROW(*componentRef, MissingReference);
    EXPECT_THROW(componentRef.require(), MissingReference);

    // The freed slots are reused; the old handles must stay empty.
    Object* again = make("Again");
    // Brings back a component as well as an object, so both kinds of old handle are tested against
    // a newer occupant.
    record(again, "Again");
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
}

TEST_F(Handles, AnUnsetHandleIsEmptyAndFaultsWhenUsed) {
    Ref<Object> none;
    Ref<Recorder> alsoNone = nullptr;
    EXPECT_FALSE(none);
    EXPECT_FALSE(alsoNone);
    try {
        // The arrow itself throws, so name is never called on a null object.
        none->name();
        FAIL() << "no fault";
    } catch (const MissingReference& e) {
        EXPECT_STREQ(e.what(), "reference not set");
    }
}

TEST(CheckedList, IndexOutOfRangeIsAMissingReference) {
    List<int> levels{10, 20, 30};
    EXPECT_EQ(levels[0], 10);
    EXPECT_EQ(levels[2], 30);
    EXPECT_EQ(levels.count(), 3);
    // Covers below the start, exactly one past the end of a list of 3, and far beyond it.
    for (long long bad : {-1LL, 3LL, 100LL}) EXPECT_THROW(levels[bad], MissingReference) << bad;
    // The const index operator is checked by itself, because it is a separate overload from the
    // one used above.
    const List<int>& view = levels;
    EXPECT_THROW(view[3], MissingReference);
    List<int> empty;
    EXPECT_THROW(empty[0], MissingReference);
    try {
        levels[5];
    } catch (const MissingReference& e) {
        EXPECT_STREQ(e.what(), "index 5 out of range (list of 3)");
    }
}

TEST_F(Handles, ChildOutOfRangeIsAMissingReference) {
    Object* o = make("O");
    make("Only", o);
    EXPECT_EQ(o->child(0)->name(), "Only");
    EXPECT_THROW(o->child(1), MissingReference);
    EXPECT_THROW(o->child(-1), MissingReference);
}

// A fault in one component's callback: one error line, and the next component's same callback runs.
struct FaultCase {
    const char* callback;
    bool missingReference; // else a std::runtime_error
};
// GoogleTest finds this overload by the argument's type and uses it to print the parameter in
// messages, in place of raw bytes.
void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.callback << (c.missingReference ? " with a missing reference" : " with an exception");
}

class Faults : public CoreTest, public ::testing::WithParamInterface<FaultCase> {
protected:
    // Using the empty handle throws, so the runtime_error below is reached only in the other kind
    // of case.
    void fault() {
        if (GetParam().missingReference) {
            Ref<Object> none;
            none->name();
        }
        throw std::runtime_error("boom");
    }
};

TEST_P(Faults, OneCallbackFaultWritesOneLineAndThePassGoesOn) {
    const std::string cb = GetParam().callback;
    // Holds back the callbacks until endBuild. Without it "created" and "enabled" would run inside
    // record, before the action that has to fault in them is set.
    world.beginBuild();
    Object* root = make("Root");
    Recorder* a = record(make("A", root), "A");
    record(make("B", root), "B");
    bool faulted = false;
    a->action = [this, cb, &faulted](std::string_view now) {
        // Faults once only: "enabled", for example, comes again on reactivation, and a second
        // fault would break the single line and the count of 1 expected below.
        if (now != cb || faulted) return;
        faulted = true;
        fault();
    };
    world.endBuild({root});
    world.frame();
    // Together with the frame before it and the destruction after it, this brings each of the
    // eight callbacks at least once, so one script serves every case.
    root->setActive(false);
    root->setActive(true);
    world.destroy(root);
    world.frame();

    const std::string what = GetParam().missingReference ? "reference not set" : "boom";
    EXPECT_EQ(errors(), (std::vector<std::string>{"engine: error: Recorder." + cb + ": " + what}));
    EXPECT_EQ(world.faultCount(), 1);
    Journal calls = only(journal, {cb});
    // Guards the iterator arithmetic below. Only the first two entries are compared because a
    // callback can recur: "update" comes from A and B in both frames.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(Journal(calls.begin(), calls.begin() + 2), (Journal{"A." + cb, "B." + cb}))
        << "B's call came after A's fault";
    // "destroyed" is the last callback a component gets, so that case has no later one to look
    // for.
    if (cb != "destroyed") {
        EXPECT_EQ(of(journal, "A").back(), "A.destroyed") << "A went on to its next callback";
    }
}

const FaultCase kFaults[] = {
    {"created", false},    {"enabled", true}, {"firstFrame", false}, {"update", true},
    {"lateUpdate", false}, {"gui", true},     {"disabled", false},   {"destroyed", true},
};

// Test names may hold only letters, digits and underscores, so the parts are joined as in
// "created_exception".
INSTANTIATE_TEST_SUITE_P(Callbacks, Faults, ::testing::ValuesIn(kFaults), [](const auto& info) {
    return std::string(info.param.callback) + (info.param.missingReference ? "_missing" : "_exception");
});

class StepFaults : public CoreTest {};

TEST_F(StepFaults, AFaultingScheduledCallWritesOneLineAndTheNextCallStillComes) {
    Recorder* a = record(make("A"), "A");
    Recorder* b = record(make("B"), "B");
    int aCalls = 0, bCalls = 0;
    // The first call is due after 0.1 s and then every 0.1 s. Six frames of 1/60 s make 0.1 s, so
    // twelve frames give two calls and two error lines.
    a->scheduleRepeating(
        [&] {
            ++aCalls;
            Ref<Object> none;
            none->name();
        },
        0.1, 0.1, "tick");
    b->schedule([&] { ++bCalls; }, 0.1, "tick");
    frames(6);
    EXPECT_EQ(errors(), (std::vector<std::string>{"engine: error: Recorder.tick: reference not set"}));
    EXPECT_EQ(bCalls, 1);
    frames(6);
    EXPECT_EQ(aCalls, 2) << "a fault ends that one call, not the repetition";
    EXPECT_EQ(errors().size(), 2u);
}

// Throws on reaching round `steps`, after that many resumptions. With 2 it waits, ticks to 1,
// waits, ticks to 2 and throws; with 0 it throws before its first co_await. The guard lives in the
// coroutine frame, so `freed` turns true exactly when that frame is destroyed.
Sequence faultAfter(Recorder* self, int steps, Probe* probe) {
    FrameGuard guard{probe};
    for (int i = 0;; ++i) {
        if (i == steps) throw std::runtime_error("step failed");
        co_await self->nextFrame();
        ++probe->ticks;
    }
}

TEST_F(StepFaults, AFaultInASequenceStepEndsThatSequenceWithOneLine) {
    Recorder* a = record(make("A"), "A");
    Recorder* b = record(make("B"), "B");
    a->recordFrames = b->recordFrames = false;
    Probe* pa = probe();
    Probe* pb = probe();
    Probe* atOnce = probe();
    a->start(faultAfter(a, 2, pa), "blink");
    // Never gets to its fault in five frames. It is still suspended when the test ends, so its
    // guard writes to the probe while the world is torn down.
    b->start(faultAfter(b, 1000, pb), "blink");
    frames(5);
    EXPECT_EQ(errors(), (std::vector<std::string>{"engine: error: Recorder.blink: step failed"}));
    EXPECT_TRUE(pa->freed);
    EXPECT_EQ(a->runningSequences(), 0);
    EXPECT_EQ(pa->ticks, 2);
    EXPECT_EQ(pb->ticks, 5) << "the other sequence of the same step went on";
    EXPECT_EQ(a->updates, 5);

    // start runs the sequence up to its first co_await, so this fault is caught and logged before
    // start returns, without a frame.
    a->start(faultAfter(a, 0, atOnce), "atOnce");
    EXPECT_TRUE(atOnce->freed) << "a fault in the first step ends it inside start";
    EXPECT_EQ(errors().size(), 2u);
    EXPECT_EQ(errors().back(), "engine: error: Recorder.atOnce: step failed");
}

} // namespace
} // namespace coretest
