// tests/engine/physics/BodyTests.cpp — bodies fall and rest, freeze, teleport, take forces and moves,
// leave with their objects, and step only with game time.
#include <cmath>
#include <functional>
#include <vector>

#include "tests/engine/physics/PhysicsFixture.hpp"

namespace physicstest {
namespace {

using engine::Object;
using engine::Vec3;

constexpr float kGravityStep = 9.81f / 60.0f; // the speed one step of gravity adds

// The tolerance bounds each component, not the distance between the points. A mismatch is reported
// per axis and does not end the test.
void expectNear(Vec3 a, Vec3 b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(PhysicsTest, BodiesComeToRestOnStaticGeometryWithTheirShapeAndWorldScale) {
    struct Case {
        const char* name;
        std::function<Object*(Vec3 start)> build; // returns the falling object
        float restY;                              // its object's height at rest on a top at y = 0
    };
    const Case cases[] = {
        {"unit box",
         [&](Vec3 p) {
             return box("Box", p, {1, 1, 1}, Kind::Dynamic);
         },
         0.5f},
        {"box scaled by 2",
         [&](Vec3 p) {
             Object* o = box("Box", p, {1, 1, 1}, Kind::Dynamic);
             o->transform().setLocalScale({2, 2, 2});
             return o;
         },
         1.0f},
        {"box under a parent stretched 3 times in y",
         [&](Vec3 p) {
             Object* parent = world.createObject("Stretch");
             parent->transform().setLocalScale({1, 3, 1});
             Object* o = world.createObject("Box", parent);
             // Set after parenting, as a world position, so the parent's stretch acts on the shape
             // and not on the start point. The half height becomes 0.5 * 3 = 1.5.
             o->transform().setPosition(p);
             o->addComponent<engine::Rigidbody>();
             o->addComponent<engine::BoxCollider>();
             return o;
         },
         1.5f},
        {"sphere centred 1 above its origin",
         [&](Vec3 p) {
             Object* o = sphere("Ball", p, 0.5f, Kind::Dynamic);
             // The ball's lowest point is 1 - 0.5 = 0.5 above the object's origin, so at rest the
             // origin lies half a metre below the slab's top.
             o->getComponent<engine::SphereCollider>()->center = {0, 1, 0};
             return o;
         },
         -0.5f},
        {"upright capsule, 2 long",
         [&](Vec3 p) {
             Object* o = object("Pill", p, Kind::Dynamic);
             o->addComponent<engine::CapsuleCollider>();
             return o;
         },
         1.0f},
        {"capsule along x lies on its side",
         [&](Vec3 p) {
             Object* o = object("Pill", p, Kind::Dynamic);
             o->addComponent<engine::CapsuleCollider>()->direction = 0;
             return o;
         },
         0.5f},
        {"body made of two child boxes",
         [&](Vec3 p) {
             Object* o = object("Cart", p, Kind::Dynamic);
             // The parts carry no Rigidbody of their own, so their boxes have to act as shapes of
             // the cart's body. They sit level with it, which gives the rest height of a single
             // unit box.
             for (float x : {-1.0f, 1.0f}) {
                 Object* part = world.createObject("Part", o);
                 part->transform().setLocalPosition({x, 0, 0});
                 part->addComponent<engine::BoxCollider>();
             }
             return o;
         },
         0.5f},
    };
    std::vector<Object*> falling;
    for (size_t i = 0; i < std::size(cases); ++i) {
        float x = 30.0f * static_cast<float>(i); // each on its own slab, far apart
        box("Ground", {x, -0.5f, 0}, {20, 1, 20}, Kind::Static);
        falling.push_back(cases[i].build({x, 3, 0}));
    }
    // Four seconds at 60 steps a second. The longest drop, 3.5 m for the off-centre sphere, takes
    // about 0.85 s, which leaves the rest for settling.
    frames(240);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        Vec3 p = at(falling[i]);
        EXPECT_NEAR(p.y, cases[i].restY, 0.02f);
        EXPECT_NEAR(body(falling[i])->velocity().length(), 0.0f, 0.05f);
    }
}

TEST_F(PhysicsTest, FreezingHoldsAFallingBodyStillUntilUnfrozen) {
    for (bool throughSetter : {true, false}) {
        SCOPED_TRACE(throughSetter ? "setFreezeAll" : "freezeAll field");
        Object* o =
            box(throughSetter ? "A" : "B", {throughSetter ? 0.0f : 10.0f, 50, 0}, {1, 1, 1}, Kind::Dynamic);
        engine::Rigidbody* rb = body(o);
        frames(20);
        // Twenty steps of gravity give about 20 * 0.1635 = 3.3 m/s, so the freeze is tried on a
        // body that is really moving.
        ASSERT_LT(rb->velocity().y, -2.0f);
        if (throughSetter) {
            rb->setFreezeAll(true);
            EXPECT_EQ(rb->velocity(), Vec3{}) << "the setter applies at once";
        } else {
            rb->freezeAll = true; // applied before the next step
        }
        // Pushes a frozen body upwards. The force must neither move it now nor be saved up, or the
        // body would rise instead of falling once it is unfrozen.
        rb->addForce({0, 1000, 0});
        frames(1);
        // Read after a frame, because a freeze set through the field takes hold with the next
        // step.
        Vec3 held = at(o);
        // Long enough for the simulation to put the still body to sleep.
        frames(150);
        expectNear(at(o), held, 1e-5f);
        EXPECT_EQ(rb->velocity(), Vec3{});
        EXPECT_EQ(rb->angularVelocity(), Vec3{});
        if (throughSetter)
            rb->setFreezeAll(false);
        else
            rb->freezeAll = false;
        // Ten steps from rest reach about 1.6 m/s and cover 55 * 0.1635 / 60 = 0.15 m, so both
        // limits below leave some room.
        frames(10);
        EXPECT_LT(at(o).y, held.y - 0.1f);
        EXPECT_LT(rb->velocity().y, -1.0f);
    }
}

TEST_F(PhysicsTest, TeleportingThroughTheTransformMovesTheBodyWithoutSweepingThroughWhatIsBetween) {
    ground();
    Object* wall = box("Wall", {3, 2, 0}, {1, 4, 4}, Kind::Static);
    Listener* wallHeard = listen(wall);
    Object* crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
    frames(30);
    crate->transform().setPosition({6, 0.5f, 0});
    frames(60);
    EXPECT_NEAR(at(crate).x, 6.0f, 0.01f);
    EXPECT_NEAR(at(crate).y, 0.5f, 0.02f);
    // The wall fills x from 2.5 to 3.5 across the crate's straight path, so a swept move would
    // have met it and left a report here.
    EXPECT_EQ(wallHeard->collisions(), 0);
}

TEST_F(PhysicsTest, ATeleportAndAMoveBothKeepAFallingBodysSpeed) {
    struct Case {
        const char* name;
        bool teleport; // else movePosition
    };
    const Case cases[] = {{"transform set", true}, {"movePosition", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object* o = box(c.name, {c.teleport ? 0.0f : 10.0f, 100, 0}, {1, 1, 1}, Kind::Dynamic);
        engine::Rigidbody* rb = body(o);
        frames(30);
        float before = rb->velocity().y;
        ASSERT_LT(before, -4.0f);
        if (c.teleport)
            o->transform().setPosition({at(o).x, 100, 0});
        else
            rb->movePosition({at(o).x, 100, 0});
        frames(1);
        // The step after the move adds gravity to the kept speed and then travels at the new
        // speed. About -4.9 becomes -5.07 m/s, and the body ends near 100 - 5.07 / 60 = 99.92.
        float expected = before - kGravityStep;
        EXPECT_NEAR(rb->velocity().y, expected, 0.01f);
        EXPECT_NEAR(at(o).y, 100 + expected / 60.0f, 0.01f);
    }
}

TEST_F(PhysicsTest, RescalingAMovingBodyGrowsItsShapeAndKeepsItsSpeed) {
    Object* o = box("Crate", {0, 0, 0}, {1, 1, 1}, Kind::Dynamic, false, false);
    body(o)->setVelocity({3, 0, 0});
    frames(2);
    o->transform().setLocalScale({4, 4, 4});
    frames(1);
    EXPECT_NEAR(body(o)->velocity().x, 3.0f, 1e-3f);
    // The ray starts above the body's current x, since it has drifted, and meets its top face:
    // half of the 4 m edge puts that at y = 2.
    auto hit = physics->raycast({at(o).x, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 2.0f, 1e-3f);
}

TEST_F(PhysicsTest, MovingStaticGeometryTakesEffectAtTheNextStep) {
    Object* slab = ground();
    Object* crate = box("Crate", {40, 3, 0}, {1, 1, 1}, Kind::Dynamic);
    // The slab is simulated at its old place first, so the later move has to reach geometry the
    // simulation already holds.
    frames(5);
    slab->transform().setPosition({40, -0.5f, 0});
    frames(120);
    EXPECT_NEAR(at(crate).y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, ForcesAndTorquesFollowTheirMode) {
    struct Case {
        const char* name;
        bool torque;
        engine::ForceMode mode;
        float amount;
    };
    // A 2 kg unit box (inertia about y: 2 * (1 + 1) / 12 = 1/3) over one 1/60 s step: every case
    // gives 1 m/s or 1 rad/s.
    const Case cases[] = {
        {"force", false, engine::ForceMode::Force, 120},
        {"acceleration", false, engine::ForceMode::Acceleration, 60},
        {"impulse", false, engine::ForceMode::Impulse, 2},
        {"velocity change", false, engine::ForceMode::VelocityChange, 1},
        {"torque", true, engine::ForceMode::Force, 20},
        {"angular acceleration", true, engine::ForceMode::Acceleration, 60},
        {"angular impulse", true, engine::ForceMode::Impulse, 1.0f / 3.0f},
        {"angular velocity change", true, engine::ForceMode::VelocityChange, 1},
    };
    std::vector<engine::Rigidbody*> bodies;
    for (size_t i = 0; i < std::size(cases); ++i) {
        Object* o =
            box(cases[i].name, {5.0f * static_cast<float>(i), 0, 0}, {1, 1, 1}, Kind::Dynamic, false, false);
        // Mass 2 feeds the arithmetic above. Without drag a turning body keeps its 1 rad/s through
        // the further step checked at the end.
        body(o)->mass = 2;
        body(o)->angularDrag = 0;
        bodies.push_back(body(o));
    }
    frames(1);
    // Worked through: a force gives 120 / 2 / 60 = 1, an impulse 2 / 2 = 1, a torque 20 / (1/3) /
    // 60 = 1 and an angular impulse (1/3) / (1/3) = 1. Accelerations leave out the mass, 60 / 60 =
    // 1, and velocity changes go in as they are.
    for (size_t i = 0; i < std::size(cases); ++i) {
        if (cases[i].torque)
            bodies[i]->addTorque({0, cases[i].amount, 0}, cases[i].mode);
        else
            bodies[i]->addForce({cases[i].amount, 0, 0}, cases[i].mode);
    }
    frames(1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        Vec3 v = cases[i].torque ? bodies[i]->angularVelocity() : bodies[i]->velocity();
        EXPECT_NEAR(cases[i].torque ? v.y : v.x, 1.0f, 0.01f);
    }
    frames(1); // a force lasts one step; an impulse is not repeated
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        Vec3 v = cases[i].torque ? bodies[i]->angularVelocity() : bodies[i]->velocity();
        EXPECT_NEAR(cases[i].torque ? v.y : v.x, 1.0f, 0.01f);
    }
}

TEST_F(PhysicsTest, AKinematicBodyGoesWhereItIsMovedAndPushesDynamicBodies) {
    Object* paddle = box("Paddle", {0, 0, 0}, {1, 2, 2}, Kind::Kinematic);
    Object* crate = box("Crate", {2, 0, 0}, {1, 1, 1}, Kind::Dynamic, false, false);
    engine::Rigidbody* rb = body(paddle);
    frames(1);
    for (int i = 1; i <= 60; ++i) {
        // Targets are absolute positions, 0.05 m further per frame, which is 3 m/s. The faces
        // start 1 m apart, so the paddle meets the crate after about 20 frames and pushes it
        // during the remaining 40.
        Vec3 target{0.05f * static_cast<float>(i), 0, 0};
        rb->movePosition(target);
        frames(1);
        ASSERT_NEAR(at(paddle).x, target.x, 1e-4f) << "frame " << i;
    }
    EXPECT_NEAR(rb->velocity().x, 3.0f, 0.01f); // the velocity its moves imply
    // The paddle's front ends at x = 3.5, so a crate pushed ahead of it has its centre near 4 or
    // beyond; 3.9 allows for some overlap.
    EXPECT_GT(at(crate).x, 3.9f);
    EXPECT_GT(body(crate)->velocity().x, 1.0f);
}

TEST_F(PhysicsTest, TeleportingAKinematicBodyGivesItNoVelocity) {
    Object* paddle = box("Paddle", {-10, 0, 0}, {1, 2, 2}, Kind::Kinematic);
    Object* crate = box("Crate", {0.99f, 0, 0}, {1, 1, 1}, Kind::Dynamic, false, false);
    frames(1);
    paddle->transform().setPosition({0, 0, 0}); // 1 cm into the crate
    // Treated as a movePosition, these 10 m in 1/60 s would imply 600 m/s. The crate may be eased
    // out of the overlap but not hit at that speed.
    frames(1);
    EXPECT_EQ(body(paddle)->velocity(), Vec3{});
    EXPECT_LT(body(crate)->velocity().length(), 1.0f) << "not struck by a jump of 10 m in one step";
}

TEST_F(PhysicsTest, ADeactivatedBodyLeavesTheWorldAndComesBackAtRest) {
    Object* slab = ground();
    Listener* groundHeard = listen(slab);
    Object* crate = box("Crate", {0, 3, 0}, {1, 1, 1}, Kind::Dynamic);
    Listener* crateHeard = listen(crate);
    frames(10);
    crate->setActive(false);
    // Taken in mid-fall. The 120 frames that follow would be ample for landing, so an unchanged
    // position shows that the body is no longer simulated.
    Vec3 left = at(crate);
    frames(120);
    EXPECT_EQ(at(crate), left);
    EXPECT_EQ(groundHeard->collisions(), 0);
    auto hit = physics->raycast({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.get(), slab) << "the inactive crate is not in the way";

    crate->setActive(true);
    // The crate was falling at about 1.6 m/s when it left. That speed must be gone as soon as it
    // is active again, before a step runs.
    EXPECT_EQ(body(crate)->velocity(), Vec3{});
    frames(120);
    EXPECT_NEAR(at(crate).y, 0.5f, 0.02f);
    EXPECT_EQ(groundHeard->collisions(), 1);
    EXPECT_EQ(crateHeard->collisions(), 1);
}

TEST_F(PhysicsTest, RemovingGeometryWakesTheBodiesSleepingOnIt) {
    Object* slab = ground();
    Object* crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
    frames(300); // asleep by now
    // A sleeping body is not moved by the simulation, so it would hang in the air unless losing
    // its support wakes it. Free fall covers about 1.27 m in the 30 frames, down to y = -0.77.
    slab->setActive(false);
    frames(30);
    EXPECT_LT(at(crate).y, 0.0f);
}

TEST_F(PhysicsTest, DestroyedBodiesAndCollidersLeaveNothingBehind) {
    Object* slab = ground();
    Listener* groundHeard = listen(slab);
    Object* crate = box("Crate", {0, 1, 0}, {1, 1, 1}, Kind::Dynamic);
    Object* post = box("Post", {3, 1, 0}, {1, 2, 1}, Kind::Static);
    frames(30);
    ASSERT_EQ(groundHeard->collisions(), 1);
    world.destroy(crate);
    // Only the collider goes here; the Post object stays. A leftover shape would catch the ball on
    // the post's top, at y = 2.5, instead of letting it reach 0.5.
    world.destroy(post->getComponent<engine::BoxCollider>());
    frames(1);
    EXPECT_EQ(world.findByName("Crate"), nullptr);
    // A new body falls where the destroyed ones were, and through where the post's collider was.
    Object* ball = sphere("Ball", {3, 5, 0}, 0.5f, Kind::Dynamic);
    frames(120);
    EXPECT_NEAR(at(ball).y, 0.5f, 0.02f);
    EXPECT_EQ(groundHeard->collisions(), 2); // the crate's landing and the ball's
    EXPECT_EQ(world.faultCount(), 0);
}

TEST_F(PhysicsTest, ChangedGravityReachesSleepingBodiesButNotThoseWithoutGravity) {
    ground();
    Object* crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
    Object* balloon = box("Balloon", {5, 5, 0}, {1, 1, 1}, Kind::Dynamic, false, false);
    frames(300); // the crate is asleep by now
    // Gravity now points up. The sleeping crate must wake, and then rises about 1.27 m in 30
    // frames.
    physics->setGravity({0, 9.81f, 0});
    frames(30);
    EXPECT_GT(at(crate).y, 1.0f);
    EXPECT_EQ(at(balloon).y, 5.0f);
}

TEST_F(PhysicsTest, PhysicsStepsOnlyWithGameTime) {
    Object* o = box("Crate", {0, 50, 0}, {1, 1, 1}, Kind::Dynamic);
    frames(5);
    int64_t steps = physics->stepCount();
    Vec3 p = at(o);
    world.setTimeScale(0);
    frames(30);
    EXPECT_EQ(physics->stepCount(), steps);
    EXPECT_EQ(at(o), p);
    world.setTimeScale(0.5);
    // At half speed each frame brings 1/120 s of game time, so the unused part must carry over to
    // the next frame: 4 / 120 s make 2 steps.
    frames(4);
    EXPECT_EQ(physics->stepCount(), steps + 2) << "a step of 1/60 s of game time every two frames";
    world.setTimeScale(1);
    frames(3);
    EXPECT_EQ(physics->stepCount(), steps + 5);
    EXPECT_LT(at(o).y, p.y);
}

// The simulation keeps a small pool of contact records and takes more from the heap: a scene with many
// more touching pairs than that still simulates every one of them.
TEST_F(PhysicsTest, MoreTouchingPairsThanThePoolHoldsAllComeToRest) {
    // The 17 by 17 grid gives 289 floor contacts and 2 * 17 * 16 = 544 pairs of side neighbours.
    box("Floor", {0, -0.5f, 0}, {100, 1, 100}, Kind::Static);
    std::vector<Object*> crates;
    for (int i = 0; i < 17; ++i)
        for (int j = 0; j < 17; ++j) // 289 crates 1 m apart: each touches the floor and its neighbours
            crates.push_back(box("Crate", {i * 1.0f - 8, 0.6f, j * 1.0f - 8}, {1, 1, 1}, Kind::Dynamic));
    frames(60);
    int resting = 0;
    for (Object* c : crates) resting += std::fabs(at(c).y - 0.5f) < 0.02f;
    EXPECT_EQ(resting, static_cast<int>(crates.size()));
}

// Builds a bare World instead of using the fixture, because the components must exist before the
// system is installed.
TEST(PhysicsInstall, BodiesLiveBeforeTheSystemJoinIt) {
    engine::World world;
    Object* crate = world.createObject("Crate");
    crate->transform().setPosition({0, 10, 0});
    crate->addComponent<engine::Rigidbody>();
    crate->addComponent<engine::BoxCollider>();
    auto physics = engine::PhysicsSystem::install(world);
    EXPECT_EQ(engine::PhysicsSystem::of(world), physics.get());
    for (int i = 0; i < 30; ++i) world.frame();
    EXPECT_LT(crate->transform().position().y, 9.0f);
    // Destroys the system while its world and the components live on; the world must then no
    // longer lead to it.
    physics.reset();
    EXPECT_EQ(engine::PhysicsSystem::of(world), nullptr);
    world.frame(); // components that outlive the system keep working as plain data
    crate->getComponent<engine::Rigidbody>()->setVelocity({1, 0, 0});
}

} // namespace
} // namespace physicstest
