// tests/kit/vehicle/VehicleControllerTest.cpp — driving on a flat floor and up a ramp: speed, braking,
// reversing, steering, staying upright, switching off.
#include "tests/kit/vehicle/VehicleFixture.hpp"

#include "engine/core/Object.hpp"

namespace vehicletest {
namespace {

// Each rate drives its own car for the same 8 s of game time, down lanes 20 m apart in one shared
// world. The speed may pass maxSpeed by no more than 0.01, so a drive force that overshoots at
// some step ratio fails as surely as one that is too weak.
TEST_F(VehicleTest, FullThrottleReachesNearlyTopSpeedInAStraightLineAtAnyFrameRate) {
    // Frame deltas other than the physics step: several steps a frame, or a step every other frame.
    const double rates[] = {60, 30, 144};
    float x = 0;
    for (double rate : rates) {
        SCOPED_TRACE(rate);
        kit::VehicleController* v = car({x, 0, 0});
        x += 20;
        v->throttle = 1;
        // 8 s is 480 frames at 60 Hz, 240 at 30 Hz and 1152 at 144 Hz.
        for (int i = 0; i < static_cast<int>(8 * rate); ++i) world.frame(1.0 / rate);
        EXPECT_GT(v->speed(), 0.93f * v->maxSpeed);
        EXPECT_LE(v->speed(), v->maxSpeed + 0.01f);
        // x already points at the next lane here, so x - 20 is this car's own start: 0, 20 and 40
        // in turn.
        EXPECT_NEAR(at(v).x, x - 20, 0.05f);
        EXPECT_GT(at(v).z, 50.0f);
        EXPECT_TRUE(v->grounded());
        // Earlier cars stay in the world while the next one runs, so each is left braking instead
        // of driving on towards the floor's end at z = 300.
        v->throttle = 0;
        v->brake = true;
    }
}

// Components go on in the opposite order to car(): the controller is there before the Rigidbody
// and the collider. The test never sets freezeRotation, so finding it true shows that the
// controller picked up the late body.
TEST_F(VehicleTest, ABodyAddedAfterTheControllerIsStillHeldUpright) {
    engine::Object* o = world.createObject("Late");
    o->transform().setPosition({0, 0.5f, 0});
    auto* v = o->addComponent<kit::VehicleController>();
    o->addComponent<engine::Rigidbody>();
    o->addComponent<engine::BoxCollider>()->size = {2, 1, 4};
    v->throttle = 1;
    seconds(1);
    EXPECT_TRUE(o->getComponent<engine::Rigidbody>()->freezeRotation);
    EXPECT_GT(v->speed(), 3.0f);
    EXPECT_EQ(capture.count("error"), 0);
}

TEST_F(VehicleTest, BrakingStopsTheVehicleAndItStaysStopped) {
    kit::VehicleController* v = car();
    v->throttle = 1;
    seconds(5);
    // Stops the test here if the car never got going, since a car that stood still would pass
    // every check below.
    ASSERT_GT(v->speed(), 15.0f);
    v->throttle = 0;
    v->brake = true;
    seconds(2); // 25 m/s² stops 22 m/s in under a second
    EXPECT_NEAR(v->speed(), 0.0f, 0.05f);
    float z = at(v).z;
    v->brake = false;
    seconds(2); // released with no throttle: it does not creep
    EXPECT_NEAR(at(v).z, z, 0.05f);
}

// No brake is applied, so the car gets 12 s to lose what it gained in 3 s.
TEST_F(VehicleTest, ReleasedThrottleRollsToACleanStop) {
    kit::VehicleController* v = car();
    v->throttle = 1;
    seconds(3);
    v->throttle = 0;
    seconds(12);
    EXPECT_NEAR(v->speed(), 0.0f, 0.02f);
    EXPECT_LT(v->groundSpeed(), 0.02f);
}

// speed() is signed: positive along the nose, negative in reverse. Half a second after the
// throttle flips, the car must be further along +z and not yet backing faster than 0.5 m/s; 5 s
// later it must be close to the reverse limit without passing it.
TEST_F(VehicleTest, ThrottleBackBrakesFirstThenReversesUpToReverseTopSpeed) {
    kit::VehicleController* v = car();
    v->throttle = 1;
    seconds(3);
    v->throttle = -1;
    float z = at(v).z;
    seconds(0.5);
    EXPECT_GT(at(v).z, z); // still rolling forwards while it brakes
    EXPECT_GE(v->speed(), -0.5f);
    seconds(5);
    EXPECT_LT(v->speed(), -0.9f * v->reverseMaxSpeed);
    EXPECT_GE(v->speed(), -v->reverseMaxSpeed - 0.01f);
}

TEST_F(VehicleTest, SteeringTurnsTheRightWayForwardsAndBackwards) {
    struct Case {
        const char* name;
        float throttle;
        float steer;
        // Matches the sign of heading(): +1 is towards +x, the right. In reverse the same steer
        // swings the nose the other way.
        float headingSign; // which way the nose turns
    };
    const Case cases[] = {
        {"forwards, steer right", 1, 1, +1},
        {"forwards, steer left", 1, -1, -1},
        {"reversing, steer right", -1, 1, -1},
        {"reversing, steer left", -1, -1, +1},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit::VehicleController* v = car({x, 0, 0});
        // Lanes are wider than in the straight-line test because these cars curve out of theirs.
        x += 60;
        v->throttle = c.throttle;
        // Speed has to come first, as a standing car does not turn.
        seconds(1.5);
        float before = heading(v);
        v->steer = c.steer;
        seconds(0.5);
        float turned = heading(v) - before;
        // The product is positive when the nose went the expected way: a turn of -15 degrees with
        // sign -1 gives 15, which passes the 10 degree minimum.
        EXPECT_GT(turned * c.headingSign, 10.0f);
        v->throttle = 0;
        v->brake = true;
    }
}

// Checks where the car goes, not just where its nose points. The two turn towards each other, so
// they start 80 m apart.
TEST_F(VehicleTest, ForwardTurnMovesTheVehicleTowardsTheSideItSteersTo) {
    kit::VehicleController* right = car({-40, 0, 0});
    kit::VehicleController* left = car({40, 0, 0}, 0, "Other");
    right->throttle = left->throttle = 1;
    right->steer = 1;
    left->steer = -1;
    seconds(1.5);
    EXPECT_GT(at(right).x, -40.0f + 1.0f);
    EXPECT_LT(at(left).x, 40.0f - 1.0f);
}

TEST_F(VehicleTest, StandsStillWhenSteeringWithoutSpeed) {
    kit::VehicleController* v = car();
    v->steer = 1;
    seconds(2);
    EXPECT_NEAR(heading(v), 0.0f, 0.5f);
}

TEST_F(VehicleTest, StaysUprightAndGripsThroughHardTurns) {
    kit::VehicleController* v = car();
    v->throttle = 1;
    seconds(6);
    for (float steer : {1.0f, -1.0f, 1.0f}) {
        v->steer = steer;
        for (int i = 0; i < 180; ++i) {
            world.frame();
            // An up.y of 0.999 is a tilt of about 2.6 degrees. ASSERT ends the test at the first
            // bad frame instead of reporting up to 540 of them.
            ASSERT_GT(v->transform().up().y, 0.999f) << "tilted at frame " << i;
        }
    }
    // Grip: the velocity follows the nose instead of sliding sideways.
    engine::Vec3 vel = v->body().velocity();
    // Measured with full steer still held. A sideways share under 0.2 keeps the velocity within
    // about 11.5 degrees of the car's long axis, and the strict comparison also fails for a car
    // that has stopped.
    float sideways = std::fabs(engine::dot(vel, v->transform().right()));
    EXPECT_LT(sideways, 0.2f * vel.length());
    EXPECT_TRUE(v->grounded());
}

TEST_F(VehicleTest, ClimbsATenDegreeRamp) {
    // A slab rising towards +z at 10°, its lower edge buried at z = 20, reaching about 5 m up.
    const float rise = 10.0f;
    const float length = 30.0f;
    const float rad = rise / 57.29578f;
    // The slab's middle is 15 m along the slope: sin 10° * 15 = 2.6 m up and cos 10° * 15 = 14.8 m
    // on from z = 20. Taking off 0.5, half the thickness, brings the top edge of the low end level
    // with the floor, so the car meets no step.
    engine::Vec3 center{0, std::sin(rad) * length * 0.5f - 0.5f, 20.0f + std::cos(rad) * length * 0.5f};
    staticBox("Ramp", center, {12, 1, length}, {-rise, 0, 0});
    kit::VehicleController* v = car();
    v->throttle = 1;
    float topHeight = 0;
    for (int i = 0; i < 60 * 8; ++i) {
        world.frame();
        topHeight = std::max(topHeight, at(v).y);
        // Stops short of the slab's far end near z = 49.5, so the speed below is read while still
        // climbing. At z = 40 the surface is about 20 * tan 10° = 3.5 m up, so a car that got
        // there without climbing fails the height check.
        if (at(v).z > 40.0f) break;
    }
    EXPECT_GT(at(v).z, 40.0f);
    EXPECT_GT(topHeight, 3.0f);
    EXPECT_GT(v->speed(), 5.0f); // still driving on, not stalled on the slope
}

// Where a vehicle's origin sits is the scene's choice: a bike's origin is where its wheels meet the road,
// so its colliders stand above it and, resting, the origin sinks into the road by the collider's
// margin or more. Whatever the origin, the vehicle knows it is on the ground and drives.
TEST_F(VehicleTest, FindsTheGroundWhereverItsOriginSitsInItsBody) {
    const struct {
        const char* origin;
        float colliderCenter; // height of the 1 m tall collider's centre above the origin
    } cases[] = {
        {"at the middle of the body", 0.0f},
        {"at the bottom of the body", 0.5f},
        {"under the body, sunk into the floor", 0.65f},
    };
    float x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.origin);
        engine::Object* o = world.createObject(std::string("Bike ") + c.origin);
        o->transform().setPosition({x, 0.5f - c.colliderCenter, 0});
        x += 20;
        o->addComponent<engine::Rigidbody>()->mass = 180;
        auto* v = o->addComponent<kit::VehicleController>();
        engine::Object* collider = world.createObject("Collider", o);
        auto* box = collider->addComponent<engine::BoxCollider>();
        box->center = {0, c.colliderCenter, 0};
        box->size = {0.7f, 1, 1.9f};
        seconds(0.5); // settled on the floor
        v->throttle = 1;
        seconds(2);
        EXPECT_TRUE(v->grounded());
        EXPECT_GT(at(v).z, 5.0f);
        v->throttle = 0;
        v->brake = true;
    }
}

TEST_F(VehicleTest, DisabledControllerAppliesNothing) {
    kit::VehicleController* parked = car();
    parked->throttle = 1;
    parked->setEnabled(false);
    seconds(2);
    EXPECT_NEAR(at(parked).z, 0.0f, 0.01f);

    // Switched off at speed: no drive any more, the floor's friction slows it down.
    kit::VehicleController* moving = car({40, 0, 0}, 0, "Moving");
    moving->throttle = 1;
    seconds(3);
    float fast = moving->speed();
    moving->setEnabled(false);
    seconds(0.5);
    EXPECT_LT(moving->speed(), fast - 0.5f);
    seconds(10);
    EXPECT_NEAR(moving->speed(), 0.0f, 0.05f);
}

TEST_F(VehicleTest, InputDisabledIgnoresTheInputsAndRollsToAStop) {
    kit::VehicleController* v = car();
    v->throttle = 1;
    seconds(2);
    // The test leaves throttle at 1, so the car can only roll to a stop if the controller stops
    // acting on it.
    v->inputEnabled = false;
    v->steer = 1; // ignored as well
    float h = heading(v);
    seconds(10);
    EXPECT_NEAR(v->speed(), 0.0f, 0.02f);
    EXPECT_NEAR(heading(v), h, 0.5f);
}

TEST_F(VehicleTest, HeldAtTimeScaleZero) {
    kit::VehicleController* v = car();
    v->throttle = 1;
    seconds(2);
    world.setTimeScale(0);
    engine::Vec3 p = at(v);
    float s = v->speed();
    seconds(1);
    // Exact equality: 60 frames at time scale zero must not move the car at all. The speed is kept
    // too, so driving resumes from it.
    EXPECT_EQ(at(v), p);
    EXPECT_FLOAT_EQ(v->speed(), s);
    world.setTimeScale(1);
    seconds(0.5);
    EXPECT_GT(v->speed(), s);
}

TEST_F(VehicleTest, WheelsSpinWithTheDistanceRolled) {
    kit::VehicleController* v = car();
    engine::Object* wheel = world.createObject("Wheel", &v->object());
    wheel->transform().setLocalPosition({1, -0.3f, 1.3f});
    v->wheels.push_back(wheel->ref());
    v->wheelRadius = 0.5f;
    v->throttle = 1;
    // Kept short because forward points down only during the first half turn, which is pi * 0.5 =
    // 1.57 m of rolling at this radius.
    seconds(0.25);
    // Rolling forwards turns the wheel's forward down, about its own x axis (the top goes forwards).
    engine::Vec3 f = wheel->transform().localRotation() * engine::Vec3::forward();
    EXPECT_LT(f.y, -0.01f);
    EXPECT_NEAR(f.x, 0.0f, 1e-4f);
}

} // namespace
} // namespace vehicletest
