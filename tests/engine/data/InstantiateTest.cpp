// tests/engine/data/InstantiateTest.cpp — template copies: callbacks at once, overrides, nesting, own
// references.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/data/Instantiate.hpp"
#include "engine/data/SceneLoader.hpp"
#include "tests/engine/data/Fixtures.hpp"

namespace {

using namespace engine;
using namespace fixtures;

// Each test starts with the "Spawn" scene loaded and an empty journal, so the calls it reads come
// from copies it makes itself or from activations it causes.
class Templates : public ::testing::Test {
protected:
    void SetUp() override {
        registerAll();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // world whose scene did not load.
        ASSERT_TRUE(loader.loadNow("Spawn"));
        spawner = world.findByName("Spawner")->getComponent<Spawner>();
        ASSERT_NE(spawner, nullptr);
        // This comes after the load because loading runs callbacks too, and some tests compare the
        // whole journal rather than search it.
        journal().clear();
    }
    // The object must exist and carry a Target; neither is checked here.
    static int targetValue(Object* o) { return o->getComponent<Target>()->value; }

    World world;
    // The loader is built from world, so it is declared after it: members are constructed in this
    // order and destroyed in reverse, which means the loader goes before the world it was given.
    SceneLoader loader{world, assets()};
    Spawner* spawner = nullptr;
};

TEST_F(Templates, InstantiateRunsCreatedAndEnabledBeforeItReturns) {
    // The position is compared exactly because 1, 2 and 3 are stored without rounding, while the
    // angle passes through a quaternion and back and needs a tolerance.
    Object* crate = instantiate(spawner->prefab, Vec3{1, 2, 3}, Quat::euler(0, 90, 0));
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->name(), "Crate");
    EXPECT_EQ(crate->transform().position(), (Vec3{1, 2, 3}));
    EXPECT_NEAR(crate->transform().eulerAngles().y, 90.0f, 1e-3f);
    // Template order: the root's components, then the children; the inactive Label waits.
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"crate.created", "crate.enabled", "lid.created", "lid.enabled"}));

    // The exact list above holds no firstFrame entry, so instantiate leaves those calls to the
    // world's next frame.
    world.frame();
    EXPECT_TRUE(noted("crate.firstFrame"));
    EXPECT_TRUE(noted("lid.firstFrame"));
}

TEST_F(Templates, EachCopyResolvesItsReferencesAgainstItsOwnObjects) {
    Object* a = instantiate(spawner->prefab);
    Object* b = instantiate(spawner->prefab);
    ASSERT_TRUE(a && b);
    // Each buddy is compared with the Lid found under the same root. With two copies alive, a
    // reference left pointing into the template or into the first copy would fail one of these
    // checks.
    EXPECT_EQ(a->getComponent<Probe>()->buddy.get(), a->findChild("Lid"));
    EXPECT_EQ(b->getComponent<Probe>()->buddy.get(), b->findChild("Lid"));

    Object* box = instantiate(spawner->local); // an inline template of the scene file
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->name(), "Box");
    // Here the reference names the template's own root, so it has to land on the new root.
    EXPECT_EQ(box->getComponent<Probe>()->buddy.get(), box);
    EXPECT_TRUE(noted("box.created"));
}

TEST_F(Templates, UnderAnInactiveParentCallbacksWaitForActivation) {
    Object* holder = world.createObject("Holder");
    // The holder is switched off before the copy is made, because the copy's callbacks depend on
    // whether its parent is active at that moment. The journal stays wholly empty, so even the
    // created call is put off, not just the enabled one.
    holder->setActive(false);
    Object* crate = instantiate(spawner->prefab, holder);
    EXPECT_EQ(crate->parent(), holder);
    EXPECT_TRUE(journal().empty());
    holder->setActive(true);
    EXPECT_TRUE(noted("crate.created"));
}

// Both children are crates with different settings: Bottom has count 1 and label value 1, Top has
// count 2 and label value 5. Different numbers show that an override given to one placement does
// not leak into the other.
TEST_F(Templates, NestedTemplatesTakeTheirOverrides) {
    TemplateRef stack = loader.loadTemplate("props/stack");
    ASSERT_FALSE(stack.empty());
    Object* s = instantiate(stack, Vec3{}, Quat{});
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->childCount(), 2);
    // The children are taken by index, so the checks on their names also fix their order.
    Object* bottom = s->child(0);
    Object* top = s->child(1);
    EXPECT_EQ(bottom->name(), "Bottom");
    EXPECT_EQ(top->name(), "Top");
    EXPECT_EQ(top->transform().localPosition(), (Vec3{0, 1, 0}));
    EXPECT_EQ(bottom->getComponent<Probe>()->count, 1);
    EXPECT_EQ(top->getComponent<Probe>()->count, 2);
    EXPECT_EQ(targetValue(bottom->findChild("Label")), 1);
    EXPECT_EQ(targetValue(top->findChild("Label")), 5);
    Object* openLid = top->findChild("OpenLid");
    ASSERT_NE(openLid, nullptr);
    EXPECT_FALSE(openLid->activeSelf());
    // The crate's buddy is its Lid, and this placement renames that child to OpenLid. The
    // reference must follow the object, not look the old name up again after the renaming.
    EXPECT_EQ(top->getComponent<Probe>()->buddy.get(), openLid)
        << "a renamed child is still the one referenced";
    // The two entries must be neighbours: with created at index i, enabled is at i + 1, so no
    // other object's call slips in between.
    EXPECT_EQ(indexOf("lid.created"), indexOf("lid.enabled") - 1);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "lid.created"), 1)
        << "only Bottom's lid is active";
}

// Nothing is instantiated here; the objects checked are those the scene load in SetUp built from
// placements.
TEST_F(Templates, ASceneOverridesReachIntoNestedCopies) {
    Object* village = world.findByName("Village");
    ASSERT_NE(village, nullptr);
    EXPECT_EQ(village->transform().localPosition(), (Vec3{10, 0, 0}));
    Object* top = village->findPath("Top");
    Object* label = top->findChild("Label");
    EXPECT_TRUE(label->activeSelf());
    EXPECT_EQ(targetValue(label), 6) << "the scene's override wins over the template's";
    Object* bottom = village->findChild("Bottom");
    EXPECT_EQ(bottom->getComponent<Probe>()->count, 9);
    // Marker is an object of the scene and not part of the village, so an id looked up in the
    // template's scope could not have reached it.
    EXPECT_EQ(bottom->getComponent<Probe>()->buddy.get(), world.findByName("Marker"))
        << "an override's reference resolves in the file that writes it";
    EXPECT_FALSE(village->getComponent<Circle>()->enabled())
        << "\"Shape\" names the first component that is one";
    // The child added by the placement comes after Bottom and Top, which puts Extra at index 2.
    ASSERT_EQ(village->childCount(), 3);
    EXPECT_EQ(village->child(2)->name(), "Extra");

    Probe* marker = world.findByName("Marker")->getComponent<Probe>();
    // References also work inwards: a plain scene object can point at components of a placed copy,
    // by exact type for Target and through the Shape field for the Circle.
    EXPECT_EQ(marker->target.get(), village->getComponent<Target>());
    EXPECT_EQ(marker->shape.get(), village->getComponent<Circle>());
    auto* rect = world.findByName("Marker")->getComponent<RectTransform>();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(world.findByName("Marker")->components().front().get(), rect)
        << "\"rect\" is the first component";
    EXPECT_EQ(rect->size, (Vec2{420, 140}));
    EXPECT_NE(world.findByName("PlacedBox"), nullptr);
}

// Holding itself in a field is allowed because a field does not build anything; a copy appears
// only when someone instantiates it. A template that places itself as a child would never end and
// is rejected as a cycle by the scene file checks.
TEST_F(Templates, ATemplateMayHoldItselfInAField) {
    TemplateRef segment = loader.loadTemplate("props/segment");
    ASSERT_FALSE(segment.empty());
    Object* first = instantiate(segment);
    const TemplateRef& next = first->getComponent<Spawner>()->prefab;
    EXPECT_EQ(next.data, segment.data);
    // The copy's own field is the source here, so a chain can grow by one segment for each call.
    Object* second = instantiate(next);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->name(), "Segment");
}

TEST_F(Templates, AnEmptyTemplateIsAMissingReference) {
    // Using an empty template throws, whereas a failed load does not: it logs a line and returns
    // an empty TemplateRef, so callers have to test empty() before they instantiate.
    EXPECT_THROW(instantiate(TemplateRef{}), MissingReference);
    LogCapture log;
    EXPECT_TRUE(loader.loadTemplate("props/nothing").empty());
    EXPECT_TRUE(log.contains("no template \"props/nothing\": cannot read"));
    // A name with ".." is turned down for its form, with a different message from that of a
    // well-formed name whose file cannot be read.
    EXPECT_TRUE(loader.loadTemplate("../props/crate").empty());
    EXPECT_TRUE(log.contains("bad template name \"../props/crate\""));
}

} // namespace
