// tests/engine/core/LifecycleTests.cpp — created, enabled, disabled and destroyed: when and in what order.
#include <gtest/gtest.h>

#include <ostream>

#include <cctype>

#include "tests/engine/core/CoreFixture.hpp"

namespace coretest {
namespace {

using engine::Object;
using engine::Ref;

// Follows components from creation to destruction and compares the journal after each change.
// Changes of activation, enabling or parent run their callbacks before the call returns, whereas a
// destroy request waits for the end of a frame. Two tables widen this: one lists ways to stop and
// resume being live, the other lists callbacks that change activation while the engine is still
// walking the subtree. The rule behind them is that a component is live exactly when it is
// created, enabled and on an object active in its hierarchy.
class Lifecycle : public CoreTest {};

TEST_F(Lifecycle, OrderAcrossCreationDeactivationDisableAndDestruction) {
    world.beginBuild();
    Object* root = make("Root");
    Object* child = make("Child", root);
    Recorder* r = record(root, "Root");
    Recorder* c = record(child, "Child");
    EXPECT_TRUE(journal.empty()) << "nothing runs while a scene is being built";
    // The held-back callbacks run here, parent before child, with each component getting "created"
    // and "enabled" before the next one starts.
    world.endBuild({root});
    EXPECT_EQ(journal, (Journal{"Root.created", "Root.enabled", "Child.created", "Child.enabled"}));

    journal.clear();
    world.frame();
    EXPECT_EQ(journal, (Journal{"Root.firstFrame", "Child.firstFrame", "Root.update", "Child.update",
                                "Root.lateUpdate", "Child.lateUpdate", "Root.gui", "Child.gui"}));
    r->recordFrames = c->recordFrames = false;

    journal.clear();
    root->setActive(false);
    EXPECT_EQ(journal, (Journal{"Root.disabled", "Child.disabled"}));
    // Deactivating an ancestor leaves the child's own flag alone, which is how reactivating the
    // root brings the child back without touching it.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    frames(2);
    // The 2 is one update each from the first frame; the two frames just run add nothing.
    EXPECT_EQ(r->updates + c->updates, 2) << "no every-frame call while the ancestor is inactive";

    journal.clear();
    root->setActive(true);
    EXPECT_EQ(journal, (Journal{"Root.enabled", "Child.enabled"}));
    world.frame();
    EXPECT_EQ(journal.size(), 2u) << "created and first frame run once only";
    EXPECT_EQ(c->updates, 2);

    journal.clear();
    c->setEnabled(false);
    // Repeating the current state is no change, so the journal below has a single "disabled".
    c->setEnabled(false);
    c->setEnabled(true);
    EXPECT_EQ(journal, (Journal{"Child.disabled", "Child.enabled"}));

    // Destruction requested inside an every-frame call takes effect at the end of that frame.
    Ref<Object> rootRef = root->ref();
    Ref<Recorder> childRef(c);
    // Frame calls are not written now, so the journal holds only what the two actions push and the
    // callbacks of the teardown.
    r->action = [&](std::string_view cb) {
        if (cb == "update") {
            world.destroy(root);
            journal.push_back("destroy requested");
        }
    };
    // The GUI pass comes later in the frame than the update that asked for the destruction, so the
    // handle must still lead to the object here.
    c->action = [&](std::string_view cb) {
        if (cb == "gui") journal.push_back(rootRef ? "still there" : "gone");
    };
    journal.clear();
    world.frame();
    // The whole subtree is disabled first and only then destroyed, parents ahead of children in
    // both passes.
    EXPECT_EQ(journal, (Journal{"destroy requested", "still there", "Root.disabled", "Child.disabled",
                                "Root.destroyed", "Child.destroyed"}));
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(world.roots().empty());
}

TEST_F(Lifecycle, CreatedRunsForADisabledComponentAndEnabledWaitsUntilItIsEnabled) {
    Object* o = make("O");
    // The recorder is disabled before it is attached, so attaching it to an active object gives
    // "created" and stops there.
    Recorder* r = record(o, "R", /*enabled=*/false);
    EXPECT_EQ(journal, (Journal{"R.created"}));
    EXPECT_TRUE(r->isCreated());
    EXPECT_FALSE(r->isLive());

    frames(2);
    o->setActive(false);
    o->setActive(true);
    EXPECT_EQ(journal, (Journal{"R.created"}))
        << "a disabled component gets no enabled, disabled or frame calls";

    // "enabled" comes from this call itself; the first-frame call waits for the next frame.
    r->setEnabled(true);
    world.frame();
    EXPECT_EQ(journal,
              (Journal{"R.created", "R.enabled", "R.firstFrame", "R.update", "R.lateUpdate", "R.gui"}));
}

TEST_F(Lifecycle, ComponentOfAnInactiveObjectIsCreatedWhenTheObjectFirstBecomesActive) {
    Object* parent = make("Parent", nullptr, false);
    Object* o = make("O", parent);
    record(o, "R");
    record(o, "Off", /*enabled=*/false);
    frames(2);
    EXPECT_TRUE(journal.empty());

    // Activation reaches the grandchild level and goes component by component: R is created and
    // enabled before Off is created, and Off stays without "enabled".
    parent->setActive(true);
    EXPECT_EQ(journal, (Journal{"R.created", "R.enabled", "Off.created"}));
}

// Every way of stopping being live gives one disabled; every way back gives one enabled.
struct LiveSwitch {
    // Also becomes the test's name, once the characters not allowed there are replaced.
    const char* name;
    void (*stop)(Object* grandparent, Object* parent, Object* self, Recorder* r, Object* elsewhere);
    void (*resume)(Object* grandparent, Object* parent, Object* self, Recorder* r, Object* elsewhere);
};
void PrintTo(const LiveSwitch& c, std::ostream* os) {
    *os << c.name;
}

const LiveSwitch kLiveSwitches[] = {
    {"component disabled", [](Object*, Object*, Object*, Recorder* r, Object*) { r->setEnabled(false); },
     [](Object*, Object*, Object*, Recorder* r, Object*) { r->setEnabled(true); }},
    {"own object deactivated", [](Object*, Object*, Object* s, Recorder*, Object*) { s->setActive(false); },
     [](Object*, Object*, Object* s, Recorder*, Object*) { s->setActive(true); }},
    {"grandparent deactivated", [](Object* g, Object*, Object*, Recorder*, Object*) { g->setActive(false); },
     [](Object* g, Object*, Object*, Recorder*, Object*) { g->setActive(true); }},
    {"moved under an inactive parent",
     [](Object*, Object*, Object* s, Recorder*, Object* e) {
         // `elsewhere` carries no recorder, so deactivating it writes nothing; the one "disabled"
         // comes from the move.
         e->setActive(false);
         s->setParent(e);
     },
     [](Object*, Object* p, Object* s, Recorder*, Object*) { s->setParent(p); }},
    {"inactive parent becomes active after the move",
     [](Object*, Object*, Object* s, Recorder*, Object* e) {
         // In the second round the object is already under `elsewhere`, so the deactivation alone
         // ends its live state and setting the same parent again adds no callback.
         e->setActive(false);
         s->setParent(e);
     },
     [](Object*, Object*, Object*, Recorder*, Object* e) { e->setActive(true); }},
};

class LiveSwitches : public CoreTest, public ::testing::WithParamInterface<LiveSwitch> {};

TEST_P(LiveSwitches, EachStopGivesOneDisabledAndEachReturnOneEnabled) {
    const LiveSwitch& sw = GetParam();
    Object* grandparent = make("Grandparent");
    Object* parent = make("Parent", grandparent);
    Object* self = make("Self", parent);
    Object* elsewhere = make("Elsewhere");
    Recorder* r = record(self, "R");
    r->recordFrames = false;
    // Gets the first-frame call out of the way, so it cannot turn up among the entries compared
    // below.
    world.frame();

    // The second round starts from the state that resume left behind, which shows that the switch
    // can be repeated.
    for (int round = 0; round < 2; ++round) {
        journal.clear();
        sw.stop(grandparent, parent, self, r, elsewhere);
        EXPECT_EQ(journal, (Journal{"R.disabled"})) << sw.name;
        EXPECT_FALSE(r->isLive());
        sw.resume(grandparent, parent, self, r, elsewhere);
        // The journal is not cleared after the stop, so this also shows that the resume brought no
        // second "disabled".
        EXPECT_EQ(journal, (Journal{"R.disabled", "R.enabled"})) << sw.name;
        EXPECT_TRUE(r->isLive());
    }
}

// Spaces are not allowed in test names, so "own object deactivated" becomes
// "own_object_deactivated".
INSTANTIATE_TEST_SUITE_P(Ways, LiveSwitches, ::testing::ValuesIn(kLiveSwitches), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

TEST_F(Lifecycle, ActivationInsideACallbackRunsTheSubtreeCallbacksBeforeItReturns) {
    Object* a = make("A");
    Recorder* ra = record(a, "A");
    ra->recordFrames = false;
    Object* b = make("B", nullptr, false);
    record(b, "B");
    Object* b2 = make("B2", b);
    record(b2, "B2");
    world.frame();
    // Makes sure that A's first frame is over, so nothing of A's is left to mix into the entries
    // that follow.
    ASSERT_TRUE(journal.size() == 3u) << "A: created, enabled, first frame";

    journal.clear();
    ra->action = [&](std::string_view cb) {
        // Updates keep coming in the next frame as well; once B is active the action does nothing,
        // and Made is built only once.
        if (cb != "update" || b->activeSelf()) return;
        b->setActive(true);
        // Written after the call, so the entries ahead of it prove that B's and B2's callbacks ran
        // inside setActive.
        journal.push_back("setActive returned");
        Object* made = make("Made");
        record(made, "Made");
        journal.push_back("addComponent returned");
    };
    world.frame();
    EXPECT_EQ(journal, (Journal{"B.created", "B.enabled", "B2.created", "B2.enabled", "setActive returned",
                                "Made.created", "Made.enabled", "addComponent returned"}))
        << "and no late-frame or GUI call before their first frame";

    journal.clear();
    world.frame();
    // All three first-frame calls come before any update, and each later pass keeps the creation
    // order B, B2, Made.
    EXPECT_EQ(journal, (Journal{"B.firstFrame", "B2.firstFrame", "Made.firstFrame", "B.update", "B2.update",
                                "Made.update", "B.lateUpdate", "B2.lateUpdate", "Made.lateUpdate", "B.gui",
                                "B2.gui", "Made.gui"}));
}

// Callbacks that change activation while the engine is walking a subtree. Root P (component P1) with
// children C1 and C2 (components C1, C2); the callback acts once.
struct Reentry {
    const char* name;
    bool startActive;      // else P starts inactive and is activated
    const char* component; // whose callback acts
    const char* callback;
    // Runs inside the chosen callback, while the walk that caused it is unfinished further up the
    // call stack.
    void (*act)(Object* p, Object* c1, Object* c2, Recorder* self);
    // The whole journal of the walk, so a callback too many fails the case just as a missing one
    // does.
    std::vector<std::string> expected;
};
void PrintTo(const Reentry& c, std::ostream* os) {
    *os << c.name;
}

// In the first case C2 is inactive before the walk reaches it and is not even created. In the
// second, P goes off inside its own "enabled", so the walk never gets to C1 or C2. In the third,
// "created" turns off its own component, whose "enabled" is skipped while C2 carries on as usual.
// In the fourth, P comes back on before C2 was told to stop, so C2 stays live and gets neither
// "disabled" nor "enabled".
const Reentry kReentries[] = {
    {"enabled_deactivates_a_later_sibling",
     false,
     "C1",
     "enabled",
     [](Object*, Object*, Object* c2, Recorder*) { c2->setActive(false); },
     {"P1.created", "P1.enabled", "C1.created", "C1.enabled"}},
    {"enabled_deactivates_the_root_being_activated",
     false,
     "P1",
     "enabled",
     [](Object* p, Object*, Object*, Recorder*) { p->setActive(false); },
     {"P1.created", "P1.enabled", "P1.disabled"}},
    {"created_disables_its_own_component",
     false,
     "C1",
     "created",
     [](Object*, Object*, Object*, Recorder* self) { self->setEnabled(false); },
     {"P1.created", "P1.enabled", "C1.created", "C2.created", "C2.enabled"}},
    {"disabled_reactivates_the_root_being_deactivated",
     true,
     "C1",
     "disabled",
     [](Object* p, Object*, Object*, Recorder*) { p->setActive(true); },
     {"P1.disabled", "C1.disabled", "P1.enabled", "C1.enabled"}},
};

class Reentries : public CoreTest, public ::testing::WithParamInterface<Reentry> {};

TEST_P(Reentries, LeaveEveryComponentLiveExactlyWhenItShouldBe) {
    const Reentry& c = GetParam();
    Object* p = make("P", nullptr, c.startActive);
    Object* c1 = make("C1", p);
    Object* c2 = make("C2", p);
    Recorder* rs[] = {record(p, "P1"), record(c1, "C1"), record(c2, "C2")};
    // When P starts active, attaching the recorders has already written "created" and "enabled";
    // only the walk below is to be compared.
    journal.clear();
    bool acted = false;
    for (Recorder* r : rs)
        if (r->name() == c.component)
            r->action = [&, r](std::string_view cb) {
                if (cb != c.callback || acted) return;
                // Set before acting, because the act can bring further callbacks to the same
                // recorder before it returns, as C1's "enabled" in the last case.
                acted = true;
                c.act(p, c1, c2, r);
            };
    // Starts the walk under test: activation for a P that began inactive, deactivation for one
    // that began active.
    p->setActive(!c.startActive);
    EXPECT_TRUE(acted);
    EXPECT_EQ(journal, c.expected);
    // Checks the rule on the final state too, since a journal can look right while a component's
    // live flag is left wrong.
    for (Recorder* r : rs)
        EXPECT_EQ(r->isLive(), r->isCreated() && r->enabled() && r->object().activeInHierarchy())
            << r->name();
}

INSTANTIATE_TEST_SUITE_P(Cases, Reentries, ::testing::ValuesIn(kReentries),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lifecycle, DestroyingOneComponentLeavesItsObjectAndNeighbours) {
    Object* o = make("O");
    Recorder* a = record(o, "A");
    Recorder* b = record(o, "B");
    a->recordFrames = b->recordFrames = false;
    world.frame();
    journal.clear();

    world.destroy(a);
    // A second request for the same component has no effect: "disabled" and "destroyed" each come
    // once.
    world.destroy(a);
    EXPECT_TRUE(journal.empty()) << "destruction waits for the end of the frame";
    EXPECT_EQ(o->getComponent<Recorder>(), b) << "a component marked for destruction is not found";
    world.frame();
    EXPECT_EQ(journal, (Journal{"A.disabled", "A.destroyed"}));
    // The component is in fact gone after the frame, not just passed over by getComponent.
    EXPECT_EQ(o->components().size(), 1u);
    EXPECT_EQ(b->updates, 2);
}

TEST_F(Lifecycle, DestroyedWithoutDisabledWhenNotLiveAndNothingWhenNeverCreated) {
    Object* o = make("O");
    record(o, "Off", /*enabled=*/false);
    Object* never = make("Never", nullptr, false);
    // Its object has never been active, so the recorder has not had "created" and therefore gets
    // no "destroyed" either.
    record(never, "Never");
    journal.clear();
    world.destroy(o);
    world.destroy(never);
    world.frame();
    EXPECT_EQ(journal, (Journal{"Off.destroyed"}));
    EXPECT_TRUE(world.roots().empty());
}

TEST_F(Lifecycle, DestroyAfterADelayCountsGameTime) {
    Object* o = make("O");
    Recorder* r = record(o, "R");
    r->recordFrames = false;
    Ref<Object> ref = o->ref();
    world.destroy(o, 0.5);

    world.setTimeScale(0);
    // The fifty frames advance unscaled time well past 0.5 s, so a delay counted on that clock
    // would have ended here.
    frames(50);
    EXPECT_TRUE(ref) << "no game time passes at time scale 0";
    world.setTimeScale(1);
    // Twenty-nine steps of 1/60 s make about 0.483 s, just short of the delay.
    frames(29);
    EXPECT_TRUE(ref);
    // With frame calls unrecorded, "firstFrame" as the last entry means that no "disabled" has
    // come yet.
    EXPECT_EQ(of(journal, "R").back(), "R.firstFrame");
    world.frame();
    EXPECT_FALSE(ref) << "0.5 s is thirty steps of 1/60 s";
    EXPECT_EQ(only(journal, {"disabled", "destroyed"}), (Journal{"R.disabled", "R.destroyed"}));
}

TEST_F(Lifecycle, DestroyAllRunsCallbacksAndDropAllRunsNone) {
    Object* a = make("A");
    record(a, "A")->recordFrames = false;
    record(make("A1", a), "A1")->recordFrames = false;
    world.frame();
    journal.clear();
    // Runs outside a frame and finishes before it returns: the callbacks are in the journal and
    // the roots are gone without another call to frame.
    world.destroyAll();
    EXPECT_EQ(journal, (Journal{"A.disabled", "A1.disabled", "A.destroyed", "A1.destroyed"}));
    EXPECT_TRUE(world.roots().empty());

    Object* b = make("B");
    // Taken as a handle because the component is freed by dropAll; a plain pointer could not be
    // asked afterwards whether it still exists.
    Ref<Recorder> rb(record(b, "B"));
    world.frame();
    journal.clear();
    world.dropAll();
    EXPECT_TRUE(journal.empty()) << "a kill runs no callbacks";
    EXPECT_FALSE(rb);
    EXPECT_TRUE(world.roots().empty());
}

} // namespace
} // namespace coretest
