// tests/engine/physics/QueryTests.cpp — ray and sphere queries: what they hit, what they skip, and
// which changes they see.
#include "tests/engine/physics/PhysicsFixture.hpp"

namespace physicstest {
namespace {

using engine::Object;
using engine::Vec3;

class QueryTest : public PhysicsTest {
protected:
    // Along +z from the origin: a trigger gate, then a near and a far crate.
    Object* gate = box("Gate", {0, 0, 2}, {1, 1, 1}, Kind::Static, true);
    Object* nearCrate = box("Near", {0, 0, 5}, {1, 1, 1}, Kind::Static);
    Object* farCrate = box("Far", {0, 0, 10}, {1, 1, 1}, Kind::Static);
};

TEST_F(QueryTest, ARayHitsTheNearestSolidCollider) {
    auto hit = physics->raycast({0, 0, 0}, {0, 0, 10}); // the direction need not be unit length
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.get(), nearCrate);
    EXPECT_EQ(hit->collider.get(), nearCrate->getComponent<engine::BoxCollider>());
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
}

TEST_F(QueryTest, ARayHitsTriggersOnlyWhenAsked) {
    auto hit = physics->raycast({0, 0, 0}, {0, 0, 1}, 100, true);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.get(), gate);
    EXPECT_NEAR(hit->distance, 1.5f, 1e-3f);
}

TEST_F(QueryTest, ARayEndsAtItsMaximumDistance) {
    EXPECT_FALSE(physics->raycast({0, 0, 0}, {0, 0, 1}, 4.0f));
    EXPECT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 1}, 4.6f));
    EXPECT_FALSE(physics->raycast({0, 0, 0}, {0, 0, 0})) << "no direction, no ray";
    EXPECT_FALSE(physics->raycast({0, 0, 0}, {0, 0, -1}));
}

TEST_F(QueryTest, ARaySeesCollidersJoiningAndLeavingAtOnceAndMovesAfterASync) {
    nearCrate->getComponent<engine::BoxCollider>()->setEnabled(false);
    EXPECT_EQ(physics->raycast({0, 0, 0}, {0, 0, 1})->object.get(), farCrate);
    Object* wall = box("Wall", {0, 0, 3}, {2, 2, 0.2f}, Kind::Static);
    EXPECT_EQ(physics->raycast({0, 0, 0}, {0, 0, 1})->object.get(), wall);
    wall->transform().setPosition({0, 0, 8});
    physics->syncTransforms();
    auto hit = physics->raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.get(), wall);
    EXPECT_NEAR(hit->distance, 7.9f, 1e-3f);
}

TEST_F(QueryTest, ARayNamesThePartOfABodyItHit) {
    Object* cart = object("Cart", {5, 0, 0}, Kind::Dynamic, false);
    Object* parts[2];
    for (int i = 0; i < 2; ++i) {
        parts[i] = world.createObject(i == 0 ? "Back" : "Front", cart);
        parts[i]->transform().setLocalPosition({0, 0, i == 0 ? -1.0f : 1.0f});
        parts[i]->addComponent<engine::BoxCollider>();
    }
    for (int i = 0; i < 2; ++i) {
        auto hit = physics->raycast({5, 5, i == 0 ? -1.0f : 1.0f}, {0, -1, 0});
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object.get(), parts[i]);
        EXPECT_EQ(hit->collider.get(), parts[i]->getComponent<engine::BoxCollider>());
        EXPECT_NEAR(hit->point.y, 0.5f, 1e-3f);
    }
}

TEST_F(QueryTest, ASphereFindsEachOverlappingObjectOnce) {
    nearCrate->addComponent<engine::SphereCollider>(); // two colliders, one object
    auto found = physics->overlapSphere({0, 0, 5}, 1.0f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].get(), nearCrate);

    found = physics->overlapSphere({0, 0, 3.5f}, 2.0f);
    ASSERT_EQ(found.size(), 1u) << "the gate is a trigger";
    found = physics->overlapSphere({0, 0, 3.5f}, 2.0f, true);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].get(), gate);
    EXPECT_EQ(found[1].get(), nearCrate);
    EXPECT_TRUE(physics->overlapSphere({0, 0, 7.5f}, 1.0f).empty());
}

} // namespace
} // namespace physicstest
