// tests/engine/physics/QueryTests.cpp — ray and sphere queries: what they hit, what they skip, and
// which changes they see.
#include <cmath>
#include <functional>
#include <iterator>
#include <vector>

#include "tests/engine/physics/PhysicsFixture.hpp"

namespace physicstest {
namespace {

using engine::Object;
using engine::Vec3;

// The member initialisers build this scene before each test body runs, and they can call box()
// because the base class has already made the world and the physics. On the z axis the gate spans
// 1.5 to 2.5, the near crate 4.5 to 5.5 and the far crate 9.5 to 10.5; the distances expected
// below come from these faces.
class QueryTest : public PhysicsTest {
protected:
    // Along +z from the origin: a trigger gate, then a near and a far crate.
    Object* gate = box("Gate", {0, 0, 2}, {1, 1, 1}, Kind::Static, true);
    Object* nearCrate = box("Near", {0, 0, 5}, {1, 1, 1}, Kind::Static);
    Object* farCrate = box("Far", {0, 0, 10}, {1, 1, 1}, Kind::Static);
};

TEST_F(QueryTest, ARayHitsTheNearestSolidCollider) {
    // The direction is 10 long, yet the distance must come back in world units: 5 - 0.5 = 4.5, not
    // 0.45. The default query passes through the gate, a trigger, on its way.
    auto hit = physics->raycast({0, 0, 0}, {0, 0, 10}); // the direction need not be unit length
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.get(), nearCrate);
    EXPECT_EQ(hit->collider.get(), nearCrate->getComponent<engine::BoxCollider>());
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
}

TEST_F(QueryTest, ARayHitsTriggersOnlyWhenAsked) {
    // The 100 is there to reach the fourth argument, which lets triggers count. The gate's front
    // face is at 2 - 0.5 = 1.5, ahead of both crates.
    auto hit = physics->raycast({0, 0, 0}, {0, 0, 1}, 100, true);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.get(), gate);
    EXPECT_NEAR(hit->distance, 1.5f, 1e-3f);
}

// A road or a verge is one long box. Every ray down onto it, anywhere along it, hits its top face
// at the exact distance; turned and inside a compound as well.
TEST_F(PhysicsTest, ARayHitsALongBoxExactlyAnywhereAlongIt) {
    const struct {
        const char* box;
        Vec3 size;
        float yaw;
        bool compound;
    } cases[] = {
        {"a verge, 12 x 1 x 440", {12, 1, 440}, 0, false},
        {"a road, 24 x 1 x 440, turned 30 degrees", {24, 1, 440}, 30, false},
        {"a road in one body with a kerb and a lamp", {24, 1, 440}, 0, true},
    };
    float x0 = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        // The compound road gets a Rigidbody, so that the child colliders added below join its
        // body; kinematic keeps gravity from moving it.
        Object* road = box(c.box, {x0, -0.5f, 0}, c.size, c.compound ? Kind::Kinematic : Kind::Static);
        road->transform().setEulerAngles({0, c.yaw, 0});
        if (c.compound) {
            // The kerb's centre is 24 m out while the road ends at 12, so it spans 23.5 to 24.5
            // and no sample ray aimed at the road can meet it.
            Object* kerb = world.createObject("Kerb", road);
            kerb->transform().setLocalPosition({c.size.x, 0, 0});
            kerb->addComponent<engine::BoxCollider>()->size = {1, 1, c.size.z};
            Object* lamp = world.createObject("Lamp", road);
            lamp->transform().setLocalPosition({c.size.x, 3, 0});
            lamp->addComponent<engine::SphereCollider>()->radius = 0.3f;
        }
        // The turn is set after the box already has its collider, so a frame must pass before rays
        // can meet the new pose.
        world.frame();
        // Tallied rather than expected ray by ray: the verge alone takes about 6,500 rays, and a
        // failure then prints one count instead of thousands of messages.
        int misses = 0;
        int off = 0;
        // The grid stops short of the edges: 0.48 x 440 = 211.2 of a half length of 220, and 0.45
        // x 12 = 5.4 of a half width of 6. A miss is therefore never a ray that passed beside the
        // box.
        for (float along = -0.48f * c.size.z; along < 0.48f * c.size.z; along += 1.37f)
            for (float across = -0.45f * c.size.x; across < 0.45f * c.size.x; across += 0.53f) {
                // The grid is laid out in the road's own space and carried to the world, so it
                // turns with the road. Only x and z are used; the ray starts 0.55 above the top at
                // y = 0, which makes 0.55 the exact distance.
                Vec3 p = road->transform().transformPoint({across, 0, along});
                auto hit = physics->raycast({p.x, 0.55f, p.z}, {0, -1, 0}, 2.0f);
                // A hit on some other object counts as a miss too. The normal's limit of 0.999
                // allows a tilt of about 2.5 degrees.
                if (!hit || hit->object.get() != road)
                    ++misses;
                else if (std::fabs(hit->distance - 0.55f) > 1e-3f || hit->normal.y < 0.999f)
                    ++off;
            }
        EXPECT_EQ(misses, 0);
        EXPECT_EQ(off, 0);
        if (c.compound) { // each hit names the collider it hit, box or not
            Vec3 top = road->transform().transformPoint({c.size.x, 0, 5});
            auto kerb = physics->raycast({top.x, 0.55f, top.z}, {0, -1, 0}, 2.0f);
            ASSERT_TRUE(kerb);
            EXPECT_EQ(kerb->object->name(), "Kerb");
            // The road's centre is at y = -0.5, so the lamp's is at 2.5 and its top at 2.8; from a
            // start at y = 5 that leaves 2.2. The kerb's ray above started at 0.55, below the
            // lamp.
            Vec3 lamp = road->transform().transformPoint({c.size.x, 3, 0});
            auto bulb = physics->raycast({lamp.x, 5, lamp.z}, {0, -1, 0}, 5.0f);
            ASSERT_TRUE(bulb);
            EXPECT_EQ(bulb->object->name(), "Lamp");
            EXPECT_NEAR(bulb->distance, 2.2f, 0.01f); // its top, 2.8 m up
        }
        x0 += 100;
    }
}

TEST_F(QueryTest, ARayEndsAtItsMaximumDistance) {
    // The near face is at 4.5, so 4.0 falls short and 4.6 reaches it. The gate at 1.5 does not
    // count, as triggers were not asked for.
    EXPECT_FALSE(physics->raycast({0, 0, 0}, {0, 0, 1}, 4.0f));
    EXPECT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 1}, 4.6f));
    EXPECT_FALSE(physics->raycast({0, 0, 0}, {0, 0, 0})) << "no direction, no ray";
    // Nothing stands at negative z; a hit here would mean the ray also ran backwards.
    EXPECT_FALSE(physics->raycast({0, 0, 0}, {0, 0, -1}));
}

TEST_F(QueryTest, ARaySeesCollidersJoiningAndLeavingAtOnceAndMovesAfterASync) {
    // No frame or sync comes between this and the next ray, so disabling has to take effect by
    // itself; the same goes for the new wall.
    nearCrate->getComponent<engine::BoxCollider>()->setEnabled(false);
    EXPECT_EQ(physics->raycast({0, 0, 0}, {0, 0, 1})->object.get(), farCrate);
    Object* wall = box("Wall", {0, 0, 3}, {2, 2, 0.2f}, Kind::Static);
    EXPECT_EQ(physics->raycast({0, 0, 0}, {0, 0, 1})->object.get(), wall);
    wall->transform().setPosition({0, 0, 8});
    // Unlike joining and leaving, a move is promised to rays only after a sync. The wall's front
    // is then at 8 - 0.1 = 7.9, still ahead of the far crate's 9.5.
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
        // Placed before the collider is added, since no sync follows that would carry a later move
        // to the rays.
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

    // This sphere covers z from 1.5 to 5.5, reaching both the gate and the near crate, so only the
    // trigger flag changes the count.
    found = physics->overlapSphere({0, 0, 3.5f}, 2.0f);
    ASSERT_EQ(found.size(), 1u) << "the gate is a trigger";
    found = physics->overlapSphere({0, 0, 3.5f}, 2.0f, true);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].get(), gate);
    EXPECT_EQ(found[1].get(), nearCrate);
    // The sphere spans 6.5 to 8.5, inside the gap between the crates' boxes.
    EXPECT_TRUE(physics->overlapSphere({0, 0, 7.5f}, 1.0f).empty());
}

// The sync skips colliders whose poses and fields have not changed since the last one; each of these
// changes reaches a collider without touching its own transform (or touches only its fields), after
// several steps in which nothing changed. Each case leaves the top of the collider it returns at
// y = 3.5 in its own lane along x.
TEST_F(QueryTest, ChangesReachingAColliderThroughItsParentsOrFieldsArePushed) {
    struct Case {
        const char* what;
        // Builds the scene in the lane at x, stores in change the step to run later, and returns
        // the object the ray must name. Before its change each collider's top is at y = 0.5, so a
        // change that was missed shows as a point 3 m too low.
        std::function<Object*(float x, std::function<void()>& change)> build;
    };
    const Case cases[] = {
        {"an ancestor two levels up moved",
         [&](float x, std::function<void()>& change) {
             Object* top = world.createObject("Top");
             top->transform().setPosition({x, 0, 0});
             Object* crate = world.createObject("Crate", world.createObject("Mid", top));
             crate->addComponent<engine::BoxCollider>();
             // Copies are captured because the change runs after build has returned, when its
             // locals are gone.
             change = [=] { top->transform().setPosition({x, 3, 0}); };
             return crate;
         }},
        {"re-parented without keeping its world pose",
         [&](float x, std::function<void()>& change) {
             Object* crate = box("Crate", {x, 0, 0}, {1, 1, 1}, Kind::Static);
             Object* high = world.createObject("High"); // the crate keeps its local (x, 0, 0)
             high->transform().setPosition({0, 3, 0});
             // Keeping the local pose is what lifts the crate to (x, 3, 0); keeping the world pose
             // would leave it at y = 0.
             change = [=] { crate->setParent(high, /*keepWorldPose=*/false); };
             return crate;
         }},
        {"the node between a part and its body re-parented on the body",
         [&](float x, std::function<void()>& change) {
             Object* cart = object("Cart", {x, 0, 0}, Kind::Kinematic);
             Object* low = world.createObject("Low", cart);
             Object* high = world.createObject("High", cart);
             high->transform().setLocalPosition({0, 3, 0});
             Object* mount = world.createObject("Mount", low);
             Object* part = world.createObject("Part", mount);
             part->addComponent<engine::BoxCollider>();
             // The part stays in the cart's body and its own local pose stays zero; only the chain
             // between them now passes through High, 3 m up.
             change = [=] { mount->setParent(high, /*keepWorldPose=*/false); };
             return part;
         }},
        {"static geometry re-parented onto a body that then moved",
         [&](float x, std::function<void()>& change) {
             Object* crate = box("Crate", {x, 0, 0}, {1, 1, 1}, Kind::Static);
             Object* cart = object("Cart", {x, 0, 0}, Kind::Kinematic);
             change = [=] {
                 crate->setParent(cart);
                 cart->transform().setPosition({x, 3, 0});
             };
             return crate;
         }},
        {"re-parented onto a plain object that moved after a step",
         [&](float x, std::function<void()>& change) {
             Object* crate = box("Crate", {x, 0, 0}, {1, 1, 1}, Kind::Static);
             Object* shelf = world.createObject("Shelf"); // never watched before the crate came
             shelf->transform().setPosition({x, 0, 0});
             change = [=, this] {
                 crate->setParent(shelf);
                 // This sync takes in the new parent first, so that the shelf's own move is the
                 // only change left for the final sync to notice.
                 physics->syncTransforms();
                 shelf->transform().setPosition({x, 3, 0});
             };
             return crate;
         }},
        {"a field changed on a collider that did not move",
         [&](float x, std::function<void()>& change) {
             Object* crate = box("Crate", {x, 0, 0}, {1, 1, 1}, Kind::Static);
             change = [=] {
                 auto* box = crate->getComponent<engine::BoxCollider>();
                 // The centre stays at y = 0, so a height of 7 puts the top at 3.5 with no
                 // transform touched.
                 box->size = {1, 7, 1};
                 box->fieldsChanged();
             };
             return crate;
         }},
    };
    // Sized up front, so build can fill each slot by reference.
    std::vector<std::function<void()>> changes(std::size(cases));
    std::vector<Object*> hitWanted;
    for (size_t i = 0; i < std::size(cases); ++i)
        hitWanted.push_back(cases[i].build(10.0f * static_cast<float>(i + 1), changes[i]));
    frames(3);
    // All the changes come before one sync, which has to pick up every kind together.
    for (auto& change : changes) change();
    physics->syncTransforms();
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto hit = physics->raycast({10.0f * static_cast<float>(i + 1), 10, 0}, {0, -1, 0});
        ASSERT_TRUE(hit) << cases[i].what;
        EXPECT_EQ(hit->object.get(), hitWanted[i]) << cases[i].what;
        EXPECT_NEAR(hit->point.y, 3.5f, 1e-3f) << cases[i].what;
    }
}

} // namespace
} // namespace physicstest
