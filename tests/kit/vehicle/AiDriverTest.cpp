// tests/kit/vehicle/AiDriverTest.cpp — an AI driver laps a square loop in order, fast, and backs out of a
// wall it drove into.
#include <vector>

#include "kit/vehicle/AiDriver.hpp"
#include "kit/vehicle/WaypointPath.hpp"
#include "tests/kit/vehicle/VehicleFixture.hpp"

namespace vehicletest {
namespace {

using engine::Vec3;

class AiTest : public VehicleTest {
protected:
    // A path whose waypoints are the children of its object, in order.
    kit::WaypointPath* loop(const std::vector<Vec3>& points) {
        engine::Object* o = world.createObject("Path");
        for (Vec3 p : points) world.createObject("Waypoint", o)->transform().setPosition(p);
        return o->addComponent<kit::WaypointPath>();
    }
    kit::AiDriver* driver(kit::VehicleController* v, kit::WaypointPath* path) {
        auto* ai = v->object().addComponent<kit::AiDriver>();
        ai->path = path;
        return ai;
    }
};

TEST_F(AiTest, WaypointPathReadsItsListOrItsChildrenRoundTheLoop) {
    kit::WaypointPath* byChildren = loop({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}});
    EXPECT_EQ(byChildren->count(), 3);
    EXPECT_EQ(byChildren->point(3), (Vec3{0, 0, 0}));
    EXPECT_EQ(byChildren->point(-1), (Vec3{10, 0, 10}));
    EXPECT_EQ(byChildren->nearest({9, 0, 9}), 2);

    engine::Object* a = world.createObject("A");
    engine::Object* b = world.createObject("B");
    b->transform().setPosition({5, 0, 0});
    auto* byList = world.createObject("Listed")->addComponent<kit::WaypointPath>();
    byList->waypoints = {b->ref(), a->ref()};
    EXPECT_EQ(byList->point(0), (Vec3{5, 0, 0}));
    EXPECT_EQ(byList->point(1), (Vec3{0, 0, 0}));

    auto* empty = world.createObject("Empty")->addComponent<kit::WaypointPath>();
    EXPECT_THROW(empty->point(0), engine::MissingReference);
}

TEST_F(AiTest, CompletesALapOfASquareLoopInOrder) {
    kit::WaypointPath* path = loop({{0, 0, 40}, {40, 0, 40}, {40, 0, 0}, {0, 0, 0}});
    kit::VehicleController* v = car({0, 0, -2});
    kit::AiDriver* ai = driver(v, path);
    engine::Object* flag = world.createObject("Flag");
    engine::BoundCall lowerFlag;
    lowerFlag.action = engine::BoundCall::Action::SetActive;
    lowerFlag.object = flag->ref();
    ai->onLap.calls.push_back(lowerFlag);

    std::vector<int> order;
    float topSpeed = 0;
    const int limit = 60 * 40;
    int frame = 0;
    for (; frame < limit && ai->laps() < 1; ++frame) {
        world.frame();
        if (order.empty() || order.back() != ai->currentWaypoint()) order.push_back(ai->currentWaypoint());
        EXPECT_EQ(flag->activeSelf(), ai->laps() == 0) << "onLap runs with the lap, once";
        topSpeed = std::max(topSpeed, v->speed());
    }
    EXPECT_EQ(ai->laps(), 1) << "no lap in " << limit << " frames";
    // Joins at the nearest waypoint (3, reached at once), then goes round: 0, 1, 2, 3 and on to 0.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 0}));
    EXPECT_EQ(ai->waypointsReached(), 5);
    EXPECT_GT(topSpeed, 0.7f * ai->targetSpeed); // a chase, not a crawl
    EXPECT_GT(v->transform().up().y, 0.999f);
    EXPECT_EQ(capture.lines().size(), 0u);
}

TEST_F(AiTest, ReversesOutOfAWallAfterTwoSecondsStuck) {
    // Nose against a wall, the waypoint off to the right: a parked vehicle cannot turn on the spot, so
    // it drives into the wall first and must back out to come round.
    staticBox("Wall", {0, 1.5f, 3.2f}, {8, 3, 1});
    kit::WaypointPath* path = loop({{20, 0, 0}, {20, 0, 40}});
    kit::VehicleController* v = car();
    kit::AiDriver* ai = driver(v, path);
    ai->setCurrentWaypoint(0);

    int firstReverse = -1;
    for (int frame = 0; frame < 60 * 15 && ai->waypointsReached() == 0; ++frame) {
        world.frame();
        if (firstReverse < 0 && ai->reversing()) firstReverse = frame;
    }
    ASSERT_GE(firstReverse, 0) << "never reversed";
    EXPECT_GE(firstReverse, 2 * 60 - 2);
    EXPECT_LT(firstReverse, 3 * 60);
    EXPECT_EQ(ai->waypointsReached(), 1) << "did not get round the wall";
}

TEST_F(AiTest, SwitchedOffDriverLetsGoOfTheVehicle) {
    kit::WaypointPath* path = loop({{0, 0, 40}, {40, 0, 40}});
    kit::VehicleController* v = car();
    kit::AiDriver* ai = driver(v, path);
    seconds(1);
    ASSERT_GT(v->throttle, 0.0f);
    ai->setEnabled(false);
    EXPECT_FLOAT_EQ(v->throttle, 0.0f);
    seconds(10);
    EXPECT_NEAR(v->speed(), 0.0f, 0.05f);
}

} // namespace
} // namespace vehicletest
