// tests/kit/vehicle/VehicleSwayTest.cpp — a model's body leans within its limit and returns upright,
// pitches with the speed's changes, bounces within its travel and settles, and never moves the vehicle.
#include "kit/vehicle/VehicleSway.hpp"

#include "kit/vehicle/VehicleWheel.hpp"
#include "tests/kit/vehicle/VehicleFixture.hpp"

namespace vehicletest {
namespace {

TEST(VehicleSwayRule, TheLeanTargetGrowsWithSteerAndSpeedUpToItsLimit) {
    struct Case {
        const char* what;
        float steer, speed, leanPerSteer, leanSpeed, maxLean, expected;
    };
    const Case cases[] = {
        {"straight", 0, 20, 25, 8, 30, 0},
        {"parked", 1, 0, 25, 8, 30, 0},
        {"half the lean speed", 1, 4, 25, 8, 30, 12.5f},
        {"at speed", 1, 20, 25, 8, 30, 25},
        {"left", -1, 20, 25, 8, 30, -25},
        {"reversing leans the same way", 1, -20, 25, 8, 30, 25},
        {"beyond the limit", 1, 20, 50, 8, 30, 30},
        {"steer beyond full", 3, 20, 25, 8, 30, 25},
        {"a car rolls out of the turn", 1, 20, -3, 8, 30, -3},
        {"no lean speed: full at once", 1, 0.1f, 25, 0, 30, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(kit::VehicleSway::leanTarget(c.steer, c.speed, c.leanPerSteer, c.leanSpeed, c.maxLean),
                    c.expected, 1e-4f);
    }
}

TEST(VehicleSwayRule, FollowingClosesTheGapWithoutOvershoot) {
    float lean = 0;
    for (int i = 0; i < 600; ++i) {
        float next = kit::VehicleSway::follow(lean, 20, 6, 1.0f / 60);
        ASSERT_GE(next, lean);
        ASSERT_LE(next, 20.0f);
        lean = next;
    }
    EXPECT_NEAR(lean, 20.0f, 1e-3f);
    EXPECT_FLOAT_EQ(kit::VehicleSway::follow(7, 20, 6, 0), 7.0f); // no time, no change
    EXPECT_NEAR(kit::VehicleSway::follow(7, 0, 6, 1.0f), 7 * std::exp(-6.0f), 1e-5f);
}

class SwayTest : public VehicleTest {
protected:
    kit::VehicleSway* sway(kit::VehicleController* v) {
        engine::Object* o = world.createObject("Model");
        o->setParent(&v->object(), false);
        return o->addComponent<kit::VehicleSway>();
    }
    // The model's up and forward, in the vehicle's own frame.
    static engine::Vec3 upOf(const kit::VehicleSway* s) {
        return s->transform().localRotation() * engine::Vec3::up();
    }
    static engine::Vec3 noseOf(const kit::VehicleSway* s) {
        return s->transform().localRotation() * engine::Vec3::forward();
    }
};

TEST_F(SwayTest, ABikeLeansIntoTheTurnNoFurtherThanItsLimitAndStandsUpWhenReleased) {
    kit::VehicleController* v = car();
    v->turnRate = 60;
    kit::VehicleSway* s = sway(v);
    s->leanPerSteer = 40;
    s->maxLean = 25;
    v->throttle = 1;
    seconds(3);
    v->steer = 1;
    float most = 0;
    for (int i = 0; i < 180; ++i) {
        frames(1);
        most = std::max(most, s->lean());
    }
    EXPECT_NEAR(s->lean(), 25.0f, 0.5f);
    EXPECT_LE(most, 25.0f + 1e-4f);
    EXPECT_GT(upOf(s).x, 0.4f); // the top towards the inside of a right turn
    v->steer = 0;
    seconds(1.5);
    EXPECT_NEAR(s->lean(), 0.0f, 0.1f);
    EXPECT_NEAR(upOf(s).x, 0.0f, 0.01f);
}

TEST_F(SwayTest, ACarBodyRollsOutOfTheTurn) {
    kit::VehicleController* v = car();
    kit::VehicleSway* s = sway(v); // the default: a car's small roll outwards
    v->throttle = 1;
    seconds(2);
    v->steer = -1;
    seconds(1);
    EXPECT_GT(s->lean(), 2.5f); // a left turn rolls it to the right
    EXPECT_GT(upOf(s).x, 0.04f);
}

TEST_F(SwayTest, TheNoseRisesUnderThrottleAndDipsUnderTheBrake) {
    kit::VehicleController* v = car();
    kit::VehicleSway* s = sway(v);
    v->throttle = 1;
    frames(20);
    EXPECT_GT(s->pitch(), 1.0f);
    EXPECT_LE(s->pitch(), s->maxPitch);
    EXPECT_GT(noseOf(s).y, 0.01f);
    seconds(3);
    v->throttle = 0;
    v->brake = true;
    frames(20);
    EXPECT_LT(s->pitch(), -1.0f);
    EXPECT_GE(s->pitch(), -s->maxPitch);
    EXPECT_LT(noseOf(s).y, -0.01f);
}

TEST_F(SwayTest, ALandingCompressesTheSuspensionWithinItsTravelAndItSettles) {
    kit::VehicleController* v = car({0, 2, 0}); // dropped from two metres
    kit::VehicleSway* s = sway(v);
    s->roughness = 0;
    float lowest = 0;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        lowest = std::min(lowest, s->travel());
        ASSERT_LE(std::fabs(s->travel()), s->maxTravel + 1e-6f);
    }
    EXPECT_LT(lowest, -0.5f * s->maxTravel);
    seconds(3);
    EXPECT_NEAR(s->travel(), 0.0f, 0.002f);
    EXPECT_NEAR(s->transform().localPosition().y, 0.0f, 0.002f);
}

TEST_F(SwayTest, TheRoadRipplesOnlyAVehicleThatMoves) {
    kit::VehicleController* v = car();
    kit::VehicleSway* s = sway(v);
    seconds(2);
    EXPECT_NEAR(s->travel(), 0.0f, 1e-3f); // parked: still
    v->throttle = 1;
    seconds(2);
    float lowest = 1, highest = -1;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        lowest = std::min(lowest, s->travel());
        highest = std::max(highest, s->travel());
    }
    EXPECT_GT(highest - lowest, s->roughness);
    EXPECT_LE(highest, s->maxTravel);
}

TEST_F(SwayTest, AVehicleSwitchedBackOnStartsUprightAndIsNotKickedByTheSpeedItHadBefore) {
    // A bike parked at speed (its rider jumps off) and ridden again from a standstill where the rider
    // stands: the drop from its old speed is no braking, and its old fall no landing.
    kit::VehicleController* v = car();
    kit::VehicleSway* s = sway(v);
    s->roughness = 0;
    v->throttle = 1;
    seconds(3);
    ASSERT_GT(s->pitch(), 1.0f); // nose up, still speeding up
    v->throttle = 0;
    v->object().setActive(false);
    v->body().setVelocity({0, -4, 0}); // what a parked body's last reading may be: falling
    v->body().setVelocity({});
    v->object().setActive(true);
    frames(1);
    EXPECT_NEAR(s->pitch(), 0.0f, 0.3f);
    EXPECT_NEAR(s->travel(), 0.0f, 0.01f);
}

TEST_F(SwayTest, AModelWithNoVehicleKeepsItsRestPose) {
    engine::Object* o = world.createObject("OnShow");
    o->transform().setLocalPosition({1, 2, 3});
    o->transform().setLocalEulerAngles({0, 90, 0});
    engine::Quat rest = o->transform().localRotation();
    o->addComponent<kit::VehicleSway>();
    frames(10);
    EXPECT_EQ(o->transform().localRotation(), rest);
    EXPECT_EQ(o->transform().localPosition(), (engine::Vec3{1, 2, 3}));
}

TEST_F(SwayTest, TheModelsMotionNeverMovesTheVehicle) {
    // Two vehicles driven alike, one with a swaying, rolling model: the bodies go exactly the same way.
    kit::VehicleController* plain = car({-10, 0, 0}, 0, "Plain");
    kit::VehicleController* dressed = car({10, 0, 0}, 0, "Dressed");
    kit::VehicleSway* s = sway(dressed);
    s->leanPerSteer = 30;
    engine::Object* w = world.createObject("Wheel");
    w->setParent(&s->object(), false);
    w->addComponent<kit::VehicleWheel>()->steerAngle = 30;
    for (kit::VehicleController* v : {plain, dressed}) {
        v->throttle = 1;
        v->steer = 0.6f;
    }
    seconds(4);
    for (kit::VehicleController* v : {plain, dressed}) v->brake = true;
    seconds(1);
    engine::Vec3 a = at(plain), b = at(dressed);
    EXPECT_NEAR(a.x + 20, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
    EXPECT_NEAR(heading(plain), heading(dressed), 1e-3f);
}

} // namespace
} // namespace vehicletest
