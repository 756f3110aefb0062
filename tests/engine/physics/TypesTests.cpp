// tests/engine/physics/TypesTests.cpp — the names scene data uses, and the lines bad data gets.
#include "engine/data/TypeRegistry.hpp"
#include "engine/physics/PhysicsTypes.hpp"
#include "tests/engine/physics/PhysicsFixture.hpp"

namespace physicstest {
namespace {

// Checks the physics components as scene data meets them: found by name in the registry, written
// through field setters, and logged when their settings are bad. The first two tests have no
// fixture and call registerPhysicsTypes before any lookup; both can run in one process, so
// registering twice must do no harm. The last test steps a real world and counts log lines through
// the fixture's capture.
TEST(PhysicsTypes, ComponentsAreRegisteredWithTheirFieldNames) {
    engine::registerPhysicsTypes();
    struct Case {
        const char* type;
        std::vector<const char*> fields;
    };
    const Case cases[] = {
        {"Rigidbody",
         {"mass", "isKinematic", "useGravity", "drag", "angularDrag", "freezeAll", "freezeRotation",
          "freezeRotationX", "freezeRotationY", "freezeRotationZ", "centerOfMass"}},
        {"BoxCollider", {"center", "size", "isTrigger"}},
        {"SphereCollider", {"center", "radius", "isTrigger"}},
        {"CapsuleCollider", {"center", "radius", "height", "direction", "isTrigger"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const engine::ComponentType* type = engine::TypeRegistry::find(c.type);
        ASSERT_NE(type, nullptr);
        ASSERT_TRUE(type->create);
        for (const char* name : c.fields) EXPECT_NE(type->field(name), nullptr) << name;
        // With the name checks above, equal counts mean no field is missing from the list or extra
        // in the type, so a new field has to be added here too.
        EXPECT_EQ(type->fields.size(), c.fields.size());
    }
    EXPECT_NE(engine::TypeRegistry::find("Rigidbody")->method("setFreezeAll"), nullptr);
}

TEST(PhysicsTypes, FieldsOfTheColliderBaseWriteTheDerivedComponent) {
    engine::registerPhysicsTypes();
    const engine::ComponentType* type = engine::TypeRegistry::find("CapsuleCollider");
    // The component belongs to no object, so the setters must work without an owner.
    std::unique_ptr<engine::Component> made = type->create();
    std::string error;
    ASSERT_TRUE(type->field("center")->set(made.get(), engine::Value::ofVec({1, 2, 3}), error)) << error;
    ASSERT_TRUE(type->field("isTrigger")->set(made.get(), engine::Value::ofBool(true), error)) << error;
    ASSERT_TRUE(type->field("height")->set(made.get(), engine::Value::ofFloat(3.5), error)) << error;
    auto* capsule = dynamic_cast<engine::CapsuleCollider*>(made.get());
    ASSERT_NE(capsule, nullptr);
    // Read back through the concrete type, to show that setters handed a plain Component pointer
    // reached the right members.
    EXPECT_EQ(capsule->center, (engine::Vec3{1, 2, 3}));
    EXPECT_TRUE(capsule->isTrigger);
    // 3.5 is exact in binary, so the narrowing to float loses nothing and plain equality holds.
    EXPECT_EQ(capsule->height, 3.5f);
}

TEST_F(PhysicsTest, BadDataGetsOneLineAndASafeResult) {
    // The three bodies start 5 apart along x, so they fall without touching.
    engine::Object* pill = object("Pill", {0, 5, 0}, Kind::Dynamic);
    pill->addComponent<engine::CapsuleCollider>()->direction = 7;
    engine::Object* feather = box("Feather", {5, 5, 0}, {1, 1, 1}, Kind::Dynamic);
    body(feather)->mass = 0;
    engine::Object* twice = box("Twice", {10, 5, 0}, {1, 1, 1}, Kind::Dynamic);
    // box() has already added one, so this is the second.
    twice->addComponent<engine::Rigidbody>();
    frames(3);
    EXPECT_EQ(
        capture.count("engine: warning: physics: CapsuleCollider on \"Pill\": direction 7 is not 0, 1 or 2"),
        1);
    EXPECT_EQ(capture.count("engine: warning: physics: Rigidbody on \"Feather\": mass 0"), 1);
    EXPECT_EQ(capture.count("engine: error: physics: \"Twice\" has more than one Rigidbody"), 1);
    frames(30); // written once, and every one of them still falls
    // Counts any physics line, so a fourth message of another kind would fail here too.
    EXPECT_EQ(capture.count("physics: "), 3);
    // All started at y = 5; a body dropped from the simulation would still be there.
    for (const char* name : {"Pill", "Feather", "Twice"})
        EXPECT_LT(at(world.findByName(name)).y, 4.5f) << name;
}

} // namespace
} // namespace physicstest
