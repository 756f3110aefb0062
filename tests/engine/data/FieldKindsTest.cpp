// tests/engine/data/FieldKindsTest.cpp — every kind of field filled from a scene file, read back by
// reflection.
#include <gtest/gtest.h>

#include "engine/data/SceneLoader.hpp"
#include "tests/engine/data/Fixtures.hpp"

namespace {

using namespace engine;
using namespace fixtures;

// The expected values mirror the "Fields" scene, so a change there has to be repeated here. Most
// are read through reflection rather than from the members, which checks the getters along with
// the loading.
TEST(FieldKinds, EveryKindIsFilledFromTheFileAndReadsBackThroughTheGetters) {
    registerAll();
    World world;
    SceneLoader loader(world, assets());
    ASSERT_TRUE(loader.loadNow("Fields"));
    Probe* probe = world.findByName("ProbeThing")->getComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    Object* buddy = world.findByName("Buddy");
    Object* targets = world.findByName("Targets");
    Object* round = world.findByName("Round");
    // Gives the first Target on the object, the same one a bare "@id" must resolve to.
    Target* firstTarget = targets->getComponent<Target>();
    Circle* circle = round->getComponent<Circle>();

    const ComponentType* type = TypeRegistry::of(*probe);
    ASSERT_NE(type, nullptr);
    // Uses EXPECT because ASSERT returns without a value and cannot stand in a lambda that returns
    // one. A missing field yields an empty Value, so the remaining fields are still checked.
    auto get = [&](const char* name) {
        const FieldInfo* f = type->field(name);
        EXPECT_NE(f, nullptr) << name;
        return f ? f->get(probe) : Value::none();
    };

    EXPECT_EQ(get("count").integer, 42);
    EXPECT_DOUBLE_EQ(get("speed").number, 2.5);
    EXPECT_TRUE(get("flag").boolean);
    EXPECT_EQ(get("title").text, "Village");
    EXPECT_EQ(get("tint").color, (Color{1, 0.5f, 0.25f, 1}));
    // The alpha byte 128 is scaled to the 0 to 1 range, giving about 0.502.
    EXPECT_EQ(get("hexTint").color, (Color{1, 0, 0, 128 / 255.0f}));
    Value size = get("size");
    // Vectors share one three-component member; vecSize tells how many count, and the unused z of
    // a Vec2 reads 0.
    EXPECT_EQ(size.vecSize, 2);
    EXPECT_EQ(size.vec, (Vec3{420, 140, 0}));
    EXPECT_EQ(get("offset").vec, (Vec3{1, 2, 3}));
    // A rotation reads back as Euler angles in degrees. It has passed through a quaternion, hence
    // the tolerance.
    EXPECT_NEAR(get("turn").vec.y, 90.0f, 1e-3f);
    // An enum reads back as its number: Fly is the third name, so 2.
    EXPECT_EQ(get("mode").integer, 2);
    EXPECT_EQ(probe->mode, Mode::Fly);

    EXPECT_EQ(get("buddy").object.get(), buddy);
    EXPECT_EQ(get("target").component.get(), firstTarget);
    EXPECT_EQ(get("firstTarget").component.get(), firstTarget) << "\"@id\" stands for its first Target";
    EXPECT_EQ(get("shape").component.get(), circle) << "a Circle is a Shape";
    EXPECT_EQ(get("namedShape").component.get(), circle) << "\"@id:Shape\" finds the Circle through its base";

    Value numbers = get("numbers");
    // Fatal on a wrong size, since the lines below index into the list.
    ASSERT_EQ(numbers.items.size(), 3u);
    EXPECT_EQ(numbers.items[0].integer, 3);
    EXPECT_EQ(numbers.items[2].integer, 4);
    Value friends = get("friends");
    ASSERT_EQ(friends.items.size(), 3u);
    EXPECT_EQ(friends.items[0].object.get(), buddy);
    // An empty reference keeps its place in the list, so round stays at index 2 instead of moving
    // up.
    EXPECT_EQ(friends.items[1].object.get(), nullptr);
    EXPECT_EQ(friends.items[2].object.get(), round);

    Value stats = get("stats");
    EXPECT_EQ(stats.field("hp")->integer, 100);
    EXPECT_DOUBLE_EQ(stats.field("speed")->number, 1.5);
    EXPECT_EQ(stats.field("label")->text, "boss");
    EXPECT_EQ(stats.field("home")->object.get(), buddy);
    Value waves = get("waves");
    ASSERT_EQ(waves.items.size(), 2u);
    EXPECT_EQ(waves.items[0].field("hp")->integer, 10);
    EXPECT_EQ(waves.items[0].field("home")->object.get(), nullptr)
        << "fields a record does not write keep their default";
    EXPECT_EQ(waves.items[1].field("hp")->integer, 20);
    EXPECT_EQ(waves.items[1].field("home")->object.get(), round);

    Value prefab = get("prefab");
    EXPECT_EQ(prefab.text, "props/crate");
    // Text is only the name; the payload shows that the template itself came along.
    EXPECT_NE(prefab.payload, nullptr);
    EXPECT_EQ(get("icon").text, "ui/coin");
    EXPECT_EQ(get("skin").text, "roof_red");
    EXPECT_EQ(get("sound").text, "Coin");
    // This asset field reads as no value at all, not as an asset with an empty name.
    EXPECT_EQ(get("picture").kind, Value::Kind::None);
}

} // namespace
