// tests/engine/core/FrameTests.cpp — the steps of a frame, first-frame calls, every-frame lists and game
// time.
#include <gtest/gtest.h>

#include <ostream>

#include <cctype>

#include "tests/engine/core/CoreFixture.hpp"

namespace coretest {
namespace {

using engine::FramePhase;
using engine::Object;
using engine::Sequence;
using engine::World;

// Pins down what happens inside one world frame and in which step. A recorder, hooks, a sequence
// and a scheduled call all write to one journal, whose order is then compared whole. A table of
// cases activates an object at different points of frame 2 and checks whether its first-frame call
// comes in that frame or the next. The rest covers creation order in the every-frame lists, how a
// component leaves such a list, and how game time follows step and scale.
class Frame : public CoreTest {};

// `what` is taken by value because a coroutine keeps its parameters in its own frame; a reference
// to the caller's temporary would dangle once the sequence is suspended.
Sequence markAfter(Recorder* self, double seconds, std::string what) {
    co_await self->wait(seconds);
    self->note(what);
}

TEST_F(Frame, StepsRunInTheirOrder) {
    const char* phases[] = {"Start", "Physics", "Input", "Render", "Audio", "End"};
    FramePhase kinds[] = {FramePhase::Start,  FramePhase::Physics, FramePhase::Input,
                          FramePhase::Render, FramePhase::Audio,   FramePhase::End};
    for (int i = 0; i < 6; ++i)
        world.addHook(kinds[i], [this, name = std::string(phases[i])] {
            // The suffix would show up in the journal if a hook ran with the clock still at 0.
            // None is expected, so time has advanced before the Start hooks.
            journal.push_back("hook." + name + (world.time() > 0 ? "" : " before time advanced"));
        });
    Recorder* r = record(make("R"), "R");
    Object* d = make("D");
    record(d, "D");
    // Runs at once up to its wait. Even a wait of 0 seconds suspends it, so the note comes in the
    // sequence step of the next frame.
    r->start(markAfter(r, 0, "sequence"));
    r->schedule([r] { r->note("call"); }, 0, "call");
    // Requested before the frame, yet D still gets every call of it; its "disabled" and
    // "destroyed" come after the audio hook and before the End hook.
    world.destroy(d);
    // Drops the "created" and "enabled" entries written during set-up, leaving only what the frame
    // itself does.
    journal.clear();

    world.frame();
    EXPECT_EQ(journal,
              (Journal{"hook.Start", "R.firstFrame", "D.firstFrame", "hook.Physics", "hook.Input", "R.update",
                       "D.update", "R.sequence", "R.call", "R.lateUpdate", "D.lateUpdate", "R.gui", "D.gui",
                       "hook.Render", "hook.Audio", "D.disabled", "D.destroyed", "hook.End"}));
}

// Where the target object is activated during frame 2, and the frame of its first-frame call.
struct FirstFrameCase {
    const char* where;
    void (*arm)(World& world, Recorder* trigger, Object* target, Journal& journal);
    // It is 2 when the activation comes before the first-frame pass of step 3 has begun, and 3
    // from that pass onwards.
    int64_t expectedFrame;
};
void PrintTo(const FirstFrameCase& c, std::ostream* os) {
    *os << c.where;
}

// Started between frames 1 and 2, it suspends at once and is resumed in the sequence step of frame
// 2, which is where the activation has to happen.
Sequence activateAfterWait(Recorder* self, Object* target) {
    co_await self->nextFrame();
    target->setActive(true);
}

// Replaces the trigger's action. The activeSelf test makes it act once, although callbacks such as
// "update" come again in each later frame.
void onTrigger(Recorder* trigger, Object* target, std::string_view callback) {
    trigger->action = [target, cb = std::string(callback)](std::string_view now) {
        if (now == cb && !target->activeSelf()) target->setActive(true);
    };
}

// The hook stays registered and is called in later frames too, so the frame number limits the
// activation to frame 2.
void onHook(World& world, Object* target, FramePhase phase) {
    world.addHook(phase, [&world, target] {
        if (world.frameCount() == 2) target->setActive(true);
    });
}

const FirstFrameCase kFirstFrameCases[] = {
    {"between frames", [](World&, Recorder*, Object* t, Journal&) { t->setActive(true); }, 2},
    {"scene load in step 1",
     [](World& w, Recorder*, Object* t, Journal&) {
         // Builds no scene; it only activates the target. loadScene merely makes the request, and
         // the loader runs at the start of frame 2, ahead of the first-frame pass.
         w.setSceneLoader([t](World&, const std::string&) {
             t->setActive(true);
             return true;
         });
         w.loadScene("Next");
     },
     2},
    {"start hook in step 2",
     [](World& w, Recorder*, Object* t, Journal&) { onHook(w, t, FramePhase::Start); }, 2},
    {"first frame of another in step 3",
     [](World& w, Recorder*, Object* t, Journal& j) {
         // The action is set before the recorder is attached. Its own first-frame call falls in
         // frame 2 and activates the target while that pass is running, so the target is left for
         // frame 3.
         auto late = std::make_unique<Recorder>(j, "Late");
         onTrigger(late.get(), t, "firstFrame");
         w.createObject("Late")->attachComponent(std::move(late), "Recorder");
     },
     3},
    {"physics hook in step 4",
     [](World& w, Recorder*, Object* t, Journal&) { onHook(w, t, FramePhase::Physics); }, 3},
    {"input hook in step 5",
     [](World& w, Recorder*, Object* t, Journal&) { onHook(w, t, FramePhase::Input); }, 3},
    {"every frame call in step 6",
     [](World&, Recorder* r, Object* t, Journal&) { onTrigger(r, t, "update"); }, 3},
    {"sequence step in step 7",
     [](World&, Recorder* r, Object* t, Journal&) { r->start(activateAfterWait(r, t)); }, 3},
    {"scheduled call in step 7",
     [](World&, Recorder* r, Object* t, Journal&) {
         // A delay of 0 still means the scheduled-call step of the next frame, not a call from
         // inside schedule.
         r->schedule([t] { t->setActive(true); }, 0, "activate");
     },
     3},
    {"late frame call in step 8",
     [](World&, Recorder* r, Object* t, Journal&) { onTrigger(r, t, "lateUpdate"); }, 3},
    {"GUI pass in step 8", [](World&, Recorder* r, Object* t, Journal&) { onTrigger(r, t, "gui"); }, 3},
    {"render hook in step 9",
     [](World& w, Recorder*, Object* t, Journal&) { onHook(w, t, FramePhase::Render); }, 3},
    {"end hook after step 10",
     [](World& w, Recorder*, Object* t, Journal&) { onHook(w, t, FramePhase::End); }, 3},
};

class FirstFrame : public CoreTest, public ::testing::WithParamInterface<FirstFrameCase> {};

TEST_P(FirstFrame, ComesInTheFrameTheRuleGivesAndBeforeAnyEveryFrameCall) {
    const FirstFrameCase& c = GetParam();
    Recorder* trigger = record(make("Trigger"), "Trigger");
    trigger->recordFrames = false;
    Object* target = make("Target", nullptr, false);
    Recorder* t = record(target, "Target");
    // Stays -1 if the call never comes, which matches no expected frame.
    int64_t firstFrameAt = -1;
    t->action = [&](std::string_view cb) {
        if (cb == "firstFrame") firstFrameAt = world.frameCount();
    };
    // Uses up the trigger's own first-frame call and makes this frame 1, so that whatever is armed
    // next acts in frame 2.
    world.frame();
    c.arm(world, trigger, target, journal);
    // Runs frames 2 to 4, enough for a first-frame call in either 2 or 3 and the update that
    // follows it.
    frames(3);

    EXPECT_EQ(firstFrameAt, c.expectedFrame) << c.where;
    Journal mine = of(journal, "Target");
    ASSERT_GE(mine.size(), 4u) << c.where;
    EXPECT_EQ(Journal(mine.begin(), mine.begin() + 4),
              (Journal{"Target.created", "Target.enabled", "Target.firstFrame", "Target.update"}))
        << c.where;
}

// Test names allow only letters, digits and underscores, so "start hook in step 2" becomes
// "start_hook_in_step_2". The cast keeps isalnum defined for negative char values.
INSTANTIATE_TEST_SUITE_P(Where, FirstFrame, ::testing::ValuesIn(kFirstFrameCases), [](const auto& info) {
    std::string n = info.param.where;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

TEST_F(Frame, FirstFrameCallsRunInCreationOrderBeforeTheFramesEveryFrameCalls) {
    Recorder* s = record(make("S"), "S");
    Object* p = make("P", nullptr, false);
    Object* q = make("Q", nullptr, false);
    Object* r = make("R", nullptr, false);
    record(p, "P")->recordFrames = false;
    record(q, "Q")->recordFrames = false;
    record(r, "R")->recordFrames = false;
    s->recordFrames = false;
    // S gets its first-frame call here, so in the frame under test it contributes only an update.
    world.frame();

    // Activated as R, P, Q although created as P, Q, R, so that the two possible orders give
    // different journals.
    r->setActive(true);
    p->setActive(true);
    q->setActive(true);
    s->recordFrames = true;
    journal.clear();
    world.frame();
    EXPECT_EQ(only(journal, {"firstFrame", "update"}),
              (Journal{"P.firstFrame", "Q.firstFrame", "R.firstFrame", "S.update"}));
}

TEST_F(Frame, FirstFrameWaitsForTheNextEnableWhenDisabledBeforeStep3) {
    Recorder* r = record(make("O"), "R");
    // It was already live, since attaching enabled it; switching it off before any frame keeps the
    // first-frame call pending, not lost.
    r->setEnabled(false);
    frames(2);
    EXPECT_TRUE(only(journal, {"firstFrame"}).empty());
    r->setEnabled(true);
    world.frame();
    EXPECT_EQ(only(journal, {"firstFrame"}), (Journal{"R.firstFrame"}));
    // Going off and on again after the call has been made must not make it due a second time.
    r->setEnabled(false);
    r->setEnabled(true);
    world.frame();
    EXPECT_EQ(only(journal, {"firstFrame"}).size(), 1u) << "once per component";
}

TEST_F(Frame, EveryFrameOrderStaysCreationOrderAfterDisableAndReactivation) {
    Object* a = make("A");
    Object* b = make("B");
    Object* c = make("C");
    Recorder* ra = record(a, "A");
    Recorder* rb = record(b, "B");
    record(c, "C");
    world.frame();

    // Three ways of leaving and rejoining: A's component is toggled, B's object is toggled, and
    // B's component also sits out a whole frame. Appending on return would put A and B behind C.
    ra->setEnabled(false);
    ra->setEnabled(true);
    b->setActive(false);
    b->setActive(true);
    rb->setEnabled(false);
    world.frame();
    rb->setEnabled(true);
    journal.clear();
    world.frame();
    EXPECT_EQ(only(journal, {"update", "lateUpdate", "gui"}),
              (Journal{"A.update", "B.update", "C.update", "A.lateUpdate", "B.lateUpdate", "C.lateUpdate",
                       "A.gui", "B.gui", "C.gui"}));
}

// Keeps the engine's own onUpdate, so it has no every-frame work after the first call.
class KeepsBaseUpdate : public engine::Component {
public:
    int updates = 0;
    int lates = 0;

protected:
    // It is the call to the base version that ends the every-frame calls; a recorder, which
    // overrides without calling it, is updated in every frame.
    void onUpdate() override {
        ++updates;
        Component::onUpdate();
    }
    void onLateUpdate() override { ++lates; }
};

// Does not override onUpdate at all, which shows that the late-frame list is kept apart from the
// update list.
class LateOnly : public engine::Component {
public:
    int lates = 0;

protected:
    void onLateUpdate() override { ++lates; }
};

TEST_F(Frame, ComponentWithoutEveryFrameWorkLeavesThatListAfterOneCall) {
    Object* o = make("O");
    auto* base = o->addComponent<KeepsBaseUpdate>();
    auto* late = o->addComponent<LateOnly>();
    frames(10);
    EXPECT_EQ(base->updates, 1);
    EXPECT_EQ(base->lates, 10);
    EXPECT_EQ(late->lates, 10);

    // Goes through both ways of becoming live again, by component and by object, since either
    // could put the component back in the list.
    base->setEnabled(false);
    base->setEnabled(true);
    o->setActive(false);
    o->setActive(true);
    frames(5);
    EXPECT_EQ(base->updates, 1) << "becoming live again does not put it back in the every-frame list";
    EXPECT_EQ(base->lates, 15);
    EXPECT_EQ(late->lates, 15);
}

struct TimeCase {
    // Seconds of unscaled time in each frame.
    double step;
    double scale;
    int frames;
};
void PrintTo(const TimeCase& c, std::ostream* os) {
    *os << "step " << c.step << " scale " << c.scale << " frames " << c.frames;
}

class GameTime : public CoreTest, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(GameTime, DeltaIsTheFixedStepTimesTheScaleAndEveryFrameCallsStillRun) {
    const TimeCase& c = GetParam();
    world.setFixedStep(c.step);
    world.setTimeScale(c.scale);
    Recorder* r = record(make("O"), "R");
    r->recordFrames = false;
    frames(c.frames);
    EXPECT_DOUBLE_EQ(world.deltaTime(), c.step * c.scale);
    EXPECT_DOUBLE_EQ(r->lastDelta, c.step * c.scale);
    // The clocks are summed frame by frame and gather rounding, hence the tolerance, while the
    // delta is a single product. With step 1/60, scale 0.5 and 10 frames, game time is about 0.083
    // and unscaled time about 0.167.
    EXPECT_NEAR(world.time(), c.frames * c.step * c.scale, 1e-9);
    EXPECT_NEAR(world.unscaledTime(), c.frames * c.step, 1e-9);
    EXPECT_DOUBLE_EQ(world.unscaledDeltaTime(), c.step);
    // Also holds at scale 0: ten frames still give ten updates, with a delta of 0.
    EXPECT_EQ(r->updates, c.frames);
    EXPECT_EQ(r->lates, c.frames);
    EXPECT_EQ(world.frameCount(), c.frames);
}

INSTANTIATE_TEST_SUITE_P(Steps, GameTime,
                         ::testing::Values(TimeCase{1.0 / 60, 1, 10}, TimeCase{1.0 / 60, 0.5, 10},
                                           TimeCase{1.0 / 30, 2, 5}, TimeCase{1.0 / 60, 0, 10},
                                           TimeCase{0.1, 1, 3}));

TEST_F(Frame, RealDeltaIsScaledAndANegativeScaleMeansPaused) {
    world.setTimeScale(0.5);
    // The argument takes the place of the fixed step for this frame: 0.04 s at scale 0.5 gives a
    // delta of 0.02.
    world.frame(0.04);
    EXPECT_DOUBLE_EQ(world.deltaTime(), 0.02);
    EXPECT_DOUBLE_EQ(world.unscaledDeltaTime(), 0.04);
    world.setTimeScale(-1);
    EXPECT_EQ(world.timeScale(), 0);
}

} // namespace
} // namespace coretest
