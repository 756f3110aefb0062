// tests/kit/vehicle/VehicleWheelTest.cpp — a model's wheels roll by the distance driven over their radius
// and steer with the input; a wheel with no vehicle keeps its rest pose.
#include "kit/vehicle/VehicleWheel.hpp"

#include "tests/kit/vehicle/VehicleFixture.hpp"

namespace vehicletest {
namespace {

TEST(VehicleWheelRule, TheRollIsTheDistanceOverTheRadiusInDegrees) {
    struct Case {
        float distance, radius, degrees;
    };
    const Case cases[] = {
        {0.0f, 0.4f, 0.0f},
        {6.2831853f * 0.4f, 0.4f, 360.0f}, // one circumference: one turn
        {3.1415927f * 0.7f, 0.7f, 180.0f}, // a big tractor wheel: half a turn for half its round
        {1.0f, 0.35f, 163.70222f},
        {-1.0f, 0.35f, -163.70222f}, // reversing rolls it back
        {2.0f, 0.0f, 0.0f},          // no radius: no roll (never a division by zero)
        {2.0f, -1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " m on " << c.radius << " m");
        EXPECT_NEAR(kit::VehicleWheel::rollDegrees(c.distance, c.radius), c.degrees, 0.01f);
    }
}

TEST(VehicleWheelRule, TheSteerMovesTowardsTheInputAtItsSpeedAndNeverPastIt) {
    struct Case {
        float current, input, maxAngle, speed, dt, expected;
    };
    const Case cases[] = {
        {0, 1, 30, 240, 1.0f / 60, 4},   // 240°/s: 4° in a frame
        {28, 1, 30, 240, 1.0f / 60, 30}, // the last step stops at the target
        {0, 2, 30, 1e6f, 1, 30},         // the input is clamped: never beyond the wheel's lock
        {0, -1, 30, 1e6f, 1, -30},       // left is negative
        {10, 0, 30, 240, 1.0f / 60, 6},  // released: back towards straight
        {-2, 0, 30, 240, 1.0f / 60, 0},  {5, 1, 30, 0, 1, 5}, // no speed: held where it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " towards " << c.input);
        EXPECT_NEAR(kit::VehicleWheel::steerTowards(c.current, c.input, c.maxAngle, c.speed, c.dt),
                    c.expected, 1e-4f);
    }
}

class WheelTest : public VehicleTest {
protected:
    kit::VehicleWheel* wheel(kit::VehicleController* v, engine::Vec3 at, float radius, float steerAngle) {
        engine::Object* o = world.createObject("Wheel");
        o->setParent(&v->object(), false);
        o->transform().setLocalPosition(at);
        auto* w = o->addComponent<kit::VehicleWheel>();
        w->radius = radius;
        w->steerAngle = steerAngle;
        return w;
    }
    // Where the top of the tread is, in the vehicle's own frame.
    static engine::Vec3 topOf(const kit::VehicleWheel* w, const kit::VehicleController* v) {
        return v->transform().inverseTransformPoint(w->transform().transformPoint({0, w->radius, 0}));
    }
};

TEST_F(WheelTest, DrivingForwardRollsTheTopOfEachWheelForwardByItsOwnRadius) {
    kit::VehicleController* v = car();
    kit::VehicleWheel* big = wheel(v, {-1, 0, -1}, 0.7f, 0);
    kit::VehicleWheel* small = wheel(v, {-1, 0, 1}, 0.35f, 0);
    v->throttle = 1;
    frames(12);
    EXPECT_GT(topOf(big, v).z, -1.0f + 0.05f); // the top has moved ahead of the hub
    EXPECT_GT(topOf(small, v).z, 1.0f + 0.05f);
    // Cruising, each turns (within the one frame by which the wheel reads the speed ahead of the move) by the
    // distance over its own radius: the small wheel twice as far.
    v->throttle = 0.3f;
    seconds(2);
    float z1 = at(v).z, big1 = big->rollAngle(), small1 = small->rollAngle();
    frames(10);
    auto turned = [](float from, float to) { return std::fmod(to - from + 720.0f, 360.0f); };
    float rolled = at(v).z - z1;
    ASSERT_GT(rolled, 0.15f);
    EXPECT_NEAR(turned(big1, big->rollAngle()), kit::VehicleWheel::rollDegrees(rolled, 0.7f),
                0.05f * kit::VehicleWheel::rollDegrees(rolled, 0.7f));
    EXPECT_NEAR(turned(small1, small->rollAngle()), kit::VehicleWheel::rollDegrees(rolled, 0.35f),
                0.05f * kit::VehicleWheel::rollDegrees(rolled, 0.35f));
    EXPECT_EQ(capture.count("error"), 0);
}

TEST_F(WheelTest, AFrontWheelTurnsTowardsTheSteerAndBackWhenReleased) {
    kit::VehicleController* v = car();
    kit::VehicleWheel* front = wheel(v, {-1, 0, 1.4f}, 0.4f, 30);
    kit::VehicleWheel* rear = wheel(v, {-1, 0, -1.4f}, 0.4f, 0);
    v->steer = 1;
    frames(30);
    EXPECT_FLOAT_EQ(front->steerAngleNow(), 30.0f);
    engine::Vec3 heading =
        v->transform().inverseTransformPoint(front->transform().transformPoint({0, 0, 1})) -
        engine::Vec3{-1, 0, 1.4f};
    EXPECT_GT(heading.x, 0.4f); // turned to the right, like the vehicle
    EXPECT_FLOAT_EQ(rear->steerAngleNow(), 0.0f);
    v->steer = 0;
    frames(30);
    EXPECT_FLOAT_EQ(front->steerAngleNow(), 0.0f);
    v->steer = -1;
    v->inputEnabled = false; // a driver switched off steers straight
    frames(30);
    EXPECT_FLOAT_EQ(front->steerAngleNow(), 0.0f);
}

TEST_F(WheelTest, AWheelWithNoVehicleKeepsItsRestPose) {
    engine::Object* o = world.createObject("ShowWheel");
    o->transform().setLocalEulerAngles({0, 90, 0});
    engine::Quat rest = o->transform().localRotation();
    auto* w = o->addComponent<kit::VehicleWheel>();
    w->steerAngle = 30;
    frames(10);
    EXPECT_EQ(o->transform().localRotation(), rest);
    EXPECT_EQ(capture.count("error"), 0);
}

} // namespace
} // namespace vehicletest
