// tests/engine/physics/ContactTests.cpp — which pairs report collisions and trigger entries, to whom,
// how often, and what callbacks may do with them.
#include "engine/core/Fault.hpp"
#include "tests/engine/physics/PhysicsFixture.hpp"

namespace physicstest {
namespace {

using engine::Object;
using engine::Vec3;

TEST_F(PhysicsTest, ACollisionBeginReachesBothObjectsOnceAndAgainAfterTheyPartAndTouch) {
    Object* slab = ground();
    Listener* groundHeard = listen(slab);
    Object* crate = box("Crate", {0, 2, 0}, {1, 1, 1}, Kind::Dynamic);
    crate->setTag("Cargo");
    Listener* crateHeard = listen(crate);

    frames(180); // lands, then rests: resting contact is not a new collision every step
    // Ends the test here if a report is missing, since heard[0] is read below.
    ASSERT_EQ(crateHeard->collisions(), 1);
    ASSERT_EQ(groundHeard->collisions(), 1);
    const Heard& onCrate = crateHeard->heard[0];
    EXPECT_EQ(onCrate.other, "Ground");
    EXPECT_EQ(onCrate.contact.otherCollider.get(), slab->getComponent<engine::BoxCollider>());
    EXPECT_NEAR(onCrate.contact.normal.y, 1.0f, 1e-3f) << "from the other towards the receiver";
    EXPECT_NEAR(onCrate.contact.point.y, 0.0f, 0.05f);
    // Dropped from 1.5 m: about 5.4 m/s at impact.
    EXPECT_NEAR(onCrate.contact.relativeSpeed, 5.4f, 0.4f);
    const Heard& onGround = groundHeard->heard[0];
    EXPECT_EQ(onGround.other, "Crate");
    EXPECT_EQ(onGround.otherTag, "Cargo");
    // The same contact seen from the ground: the normal is turned round for the other receiver,
    // while the speed is the very same number on both sides.
    EXPECT_NEAR(onGround.contact.normal.y, -1.0f, 1e-3f);
    EXPECT_EQ(onGround.contact.relativeSpeed, onCrate.contact.relativeSpeed);

    // At 5 m/s upwards the crate is back after 2 * 5 / 9.81, about 1 s or 61 frames, so 180 leave
    // time for the second landing and rest.
    body(crate)->setVelocity({0, 5, 0}); // wakes it; it flies up and lands again
    frames(180);
    EXPECT_EQ(crateHeard->collisions(), 2);
    EXPECT_EQ(groundHeard->collisions(), 2);
    EXPECT_EQ(crateHeard->triggers(), 0);
}

// A mover approaches a target along x; gravity is off for both.
TEST_F(PhysicsTest, ACollisionBeginNeedsADynamicBodyOnOneSide) {
    struct Case {
        Kind mover;
        Kind target;
        int reports; // on each side
    };
    const Case cases[] = {
        {Kind::Dynamic, Kind::Static, 1},    {Kind::Kinematic, Kind::Static, 0},
        {Kind::Kinematic, Kind::Dynamic, 1}, {Kind::Kinematic, Kind::Kinematic, 0},
        {Kind::Dynamic, Kind::Kinematic, 1}, {Kind::Dynamic, Kind::Dynamic, 1},
    };
    struct Lane {
        Object* mover;
        Listener* moverHeard;
        Listener* targetHeard;
        Vec3 start;
    };
    std::vector<Lane> lanes;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Lanes lie 10 m apart in z so that cases do not meet. Within a lane the faces start 2 m
        // apart and close at 3 m/s, touching after about 40 of the 90 frames.
        Vec3 start{-3, 0, 10.0f * static_cast<float>(i)};
        Object* target = box("Target", {0, 0, start.z}, {1, 1, 1}, cases[i].target, false, false);
        Object* mover = box("Mover", start, {1, 1, 1}, cases[i].mover, false, false);
        // A dynamic mover gets its speed once and coasts; a kinematic one is led below by 0.05 m a
        // frame, which is the same 3 m/s.
        if (cases[i].mover == Kind::Dynamic) body(mover)->setVelocity({3, 0, 0});
        lanes.push_back({mover, listen(mover), listen(target), start});
    }
    for (int f = 1; f <= 90; ++f) {
        for (size_t i = 0; i < std::size(cases); ++i)
            if (cases[i].mover == Kind::Kinematic)
                body(lanes[i].mover)
                    ->movePosition(lanes[i].start + Vec3{0.05f * static_cast<float>(f), 0, 0});
        frames(1);
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::string(kindName(cases[i].mover)) + " into " + kindName(cases[i].target));
        // One number serves for both sides: a pair is reported to each of them or to neither.
        EXPECT_EQ(lanes[i].moverHeard->collisions(), cases[i].reports);
        EXPECT_EQ(lanes[i].targetHeard->collisions(), cases[i].reports);
        EXPECT_EQ(lanes[i].moverHeard->triggers() + lanes[i].targetHeard->triggers(), 0);
    }
}

// A trigger box T (3 m) and another collider O (1 m). Whichever is not static moves into the other and
// stays there; two static ones overlap from the start.
TEST_F(PhysicsTest, ATriggerEntryNeedsARigidBodyOnOneSideAndIsReportedOncePerVisit) {
    struct Case {
        const char* name;
        Kind trigger;
        Kind other;
        bool otherIsTrigger;
        int triggerHears;
        // Nonzero only where the other collider is a trigger as well: a plain collider is not told
        // that it entered a trigger.
        int otherHears;
    };
    const Case cases[] = {
        {"dynamic body into static trigger", Kind::Static, Kind::Dynamic, false, 1, 0},
        {"kinematic body into static trigger", Kind::Static, Kind::Kinematic, false, 1, 0},
        {"kinematic body into kinematic trigger", Kind::Kinematic, Kind::Kinematic, false, 1, 0},
        {"kinematic trigger onto static collider", Kind::Kinematic, Kind::Static, false, 1, 0},
        {"dynamic trigger onto static collider", Kind::Dynamic, Kind::Static, false, 1, 0},
        {"dynamic trigger into static trigger: both hear", Kind::Static, Kind::Dynamic, true, 1, 1},
        {"static trigger over static collider", Kind::Static, Kind::Static, false, 0, 0},
        {"two static triggers", Kind::Static, Kind::Static, true, 0, 0},
    };
    struct Lane {
        Object* t;
        Object* o;
        Object* mover; // nullptr when both are static
        Vec3 from;
        Listener* tHeard;
        Listener* oHeard;
    };
    std::vector<Lane> lanes;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        float z = 10.0f * static_cast<float>(i);
        Vec3 away{-6, 0, z}, home{0, 0, z};
        // Where both could move, the other goes and the trigger stays, so a lane has at most one
        // mover.
        bool otherMoves = c.other != Kind::Static;
        bool triggerMoves = !otherMoves && c.trigger != Kind::Static;
        Object* t = box("Trigger", triggerMoves ? away : home, {3, 3, 3}, c.trigger, true, false);
        Object* o = box("Visitor", otherMoves ? away : home, {1, 1, 1}, c.other, c.otherIsTrigger, false);
        o->setTag("Guest");
        Object* mover = otherMoves ? o : triggerMoves ? t : nullptr;
        lanes.push_back({t, o, mover, away, listen(t), listen(o)});
    }
    // Movers cover the 6 m in 60 frames, then stay inside for 90 more.
    for (int f = 1; f <= 150; ++f) {
        for (size_t i = 0; i < std::size(cases); ++i) {
            Object* m = lanes[i].mover;
            if (!m) continue;
            // Capped at frame 60, when 60 * 0.1 = 6 m has brought the mover to x = 0, so a
            // kinematic target stays put from then on.
            Vec3 target = lanes[i].from + Vec3{0.1f * static_cast<float>(std::min(f, 60)), 0, 0};
            // A dynamic body is steered by velocity instead: 6 m/s for 60 frames covers the same 6
            // m, and zero then holds it inside the trigger.
            if (body(m)->isKinematic)
                body(m)->movePosition(target);
            else
                body(m)->setVelocity(f <= 60 ? Vec3{6, 0, 0} : Vec3{});
        }
        frames(1);
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const Lane& lane = lanes[i];
        SCOPED_TRACE(c.name);
        // The 90 frames spent inside must not add to the count made on entry.
        EXPECT_EQ(lane.tHeard->triggers(), c.triggerHears);
        EXPECT_EQ(lane.oHeard->triggers(), c.otherHears);
        EXPECT_EQ(lane.tHeard->collisions() + lane.oHeard->collisions(), 0);
        // Keeps heard[0] from being read when the trigger heard nothing; the count check above has
        // already reported that failure.
        if (c.triggerHears > 0 && lane.tHeard->triggers() > 0) {
            EXPECT_EQ(lane.tHeard->heard[0].other, "Visitor");
            EXPECT_EQ(lane.tHeard->heard[0].otherTag, "Guest");
            EXPECT_EQ(lane.tHeard->heard[0].contact.otherCollider.get(),
                      lane.o->getComponent<engine::BoxCollider>());
        }
        if (lane.mover) {
            EXPECT_NEAR(at(lane.mover).x, 0.0f, 0.15f) << "it ended inside";
        }
    }
}

TEST_F(PhysicsTest, AFastBodyEnteringATriggerIsReported) {
    Object* gate = box("Gate", {0, 0, 0}, {3, 3, 3}, Kind::Static, true);
    Listener* heard = listen(gate);
    // 2 m a step: one step ends inside the 3 m volume, the next beyond it.
    Object* bullet = sphere("Bullet", {-10, 0, 0}, 0.25f, Kind::Dynamic, false, false);
    // Centres at the step ends run -10, -8 and so on to -2, 0, 2. With its radius of 0.25 the ball
    // reaches -1.75 from -2 and 1.75 from 2, both clear of the volume, so the step ending at 0 is
    // the only one that overlaps.
    body(bullet)->setVelocity({120, 0, 0});
    frames(20);
    EXPECT_EQ(heard->triggers(), 1);
    ASSERT_FALSE(heard->heard.empty());
    EXPECT_EQ(heard->heard[0].other, "Bullet");
    // Twenty steps of 2 m lead to x = 30, so passing 10 shows that the trigger did not stop the
    // ball.
    EXPECT_GT(at(bullet).x, 10.0f);
}

TEST_F(PhysicsTest, AChildColliderReportsToItsObjectAndToItsBodysObject) {
    Object* slab = ground();
    Listener* groundHeard = listen(slab);
    // The cart has a body but no collider of its own, so what it hears comes from its parts. Both
    // reach 0.5 m below it and land at about the same time.
    Object* cart = object("Cart", {0, 2, 0}, Kind::Dynamic);
    Listener* cartHeard = listen(cart);
    Object* hull = world.createObject("Hull", cart);
    hull->transform().setLocalPosition({-1, 0, 0});
    hull->addComponent<engine::BoxCollider>();
    Listener* hullHeard = listen(hull);
    Object* wheel = world.createObject("Wheel", cart);
    wheel->transform().setLocalPosition({1, 0, 0});
    auto* wheelCollider = wheel->addComponent<engine::SphereCollider>();
    Listener* wheelHeard = listen(wheel);

    frames(120);
    EXPECT_EQ(hullHeard->collisions(), 1);
    EXPECT_EQ(wheelHeard->collisions(), 1);
    EXPECT_EQ(cartHeard->collisions(), 2); // one per part
    ASSERT_EQ(groundHeard->collisions(), 2);
    std::vector<std::string> others{groundHeard->heard[0].other, groundHeard->heard[1].other};
    // Sorted so that the test does not depend on which part is reported first. The ground is told
    // the object that owns the collider, not the cart that owns the body.
    std::sort(others.begin(), others.end());
    EXPECT_EQ(others, (std::vector<std::string>{"Hull", "Wheel"}));
    for (const Heard& h : groundHeard->heard) {
        if (h.other == "Wheel") {
            EXPECT_EQ(h.contact.otherCollider.get(), wheelCollider);
        }
    }
}

TEST_F(PhysicsTest, AFaultInOneContactCallbackEndsOnlyThatCallback) {
    ground();
    Object* crate = box("Crate", {0, 1, 0}, {1, 1, 1}, Kind::Dynamic);
    Listener* first = listen(crate);
    Listener* second = listen(crate);
    engine::Ref<Object> empty;
    // Calling through the empty reference raises the fault inside the callback. The first listener
    // still counts 1, as the fault comes after its report is noted, and the second on the same
    // crate must get its own call.
    first->action = [&](const engine::Contact&) { empty->setName("never"); };
    frames(60);
    EXPECT_EQ(first->collisions(), 1);
    EXPECT_EQ(second->collisions(), 1);
    EXPECT_EQ(world.faultCount(), 1);
    EXPECT_TRUE(capture.contains("engine: error: Listener.collisionBegin: "));
}

TEST_F(PhysicsTest, CallbacksMayDestroyOrDeactivateWhatTheyHearAbout) {
    ground();
    Object* doomed = box("Doomed", {0, 1, 0}, {1, 1, 1}, Kind::Dynamic);
    // The hardest moment for a destroy: it is asked for from inside a callback of the very object
    // that is to go.
    listen(doomed)->action = [&](const engine::Contact&) { world.destroy(doomed); };
    Object* sleeper = box("Sleeper", {4, 1, 0}, {1, 1, 1}, Kind::Dynamic);
    Object* hider = box("Hider", {4, 3, 0}, {1, 1, 1}, Kind::Dynamic);
    // When the hider lands on the sleeper it takes the sleeper out of the world.
    listen(hider)->action = [&](const engine::Contact& c) {
        // The hider lands twice, first on the resting sleeper and then on the ground. The check
        // keeps the second landing from acting on the sleeper again.
        if (c.other.get() == sleeper) sleeper->setActive(false);
    };
    frames(120);
    // Looked up by name because the doomed pointer must not be used after the destroy. The sleeper
    // was just deactivated, so its pointer can still be asked.
    EXPECT_EQ(world.findByName("Doomed"), nullptr);
    EXPECT_FALSE(sleeper->activeInHierarchy());
    EXPECT_NEAR(at(hider).y, 0.5f, 0.02f) << "fell on through where the sleeper was";
    EXPECT_EQ(world.faultCount(), 0);
}

} // namespace
} // namespace physicstest
