// tests/game/content/VehicleModelsTest.cpp — the vehicles' models in the real content: every wheel rolls
// by its tyre's own radius and stands on the road where the body's collider does, steering wheels are the
// front ones, and each bike's rider seat is where a seated rider's hips go, with the grips and the pegs
// in reach.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/Runtime.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "game/screens/ModeSelectionScript.hpp"
#include "kit/vehicle/VehicleSway.hpp"
#include "kit/vehicle/VehicleWheel.hpp"
#include "tests/game/content/ContentRun.hpp"

namespace {

using engine::Object;
using engine::Vec3;

// A point of `o` in the frame of `vehicle`, whose axes are the vehicle's: x right, y up, z forward.
Vec3 inFrameOf(const Object& vehicle, const Object& o, Vec3 local = {}) {
    return vehicle.transform().inverseTransformPoint(o.transform().transformPoint(local));
}

// Every VehicleWheel below `o` that rolls (a bike's steering head has no radius and only turns).
void rollingWheels(Object& o, std::vector<kit::VehicleWheel*>& out) {
    if (auto* w = o.getComponent<kit::VehicleWheel>(); w && w->radius > 0) out.push_back(w);
    for (const auto& child : o.children()) rollingWheels(*child, out);
}

class VehicleModels : public ::testing::Test {
protected:
    void play(int mode) {
        ASSERT_TRUE(runtime.boot());
        runtime.frame();
        ModeSelectionScript::ModeNum = mode;
        runtime.world().loadScene("GamePlayVillage");
        for (int f = 0; f < 3; ++f) runtime.frame();
    }
    Object& obj(const std::string& path) {
        Object* o = runtime.world().findPath(path);
        if (!o) ADD_FAILURE() << "no " << path;
        return o ? *o : *runtime.world().findPath("/MissionRoot");
    }

    content_test::ScratchStore store{"vehicle-models"};
    village::Runtime runtime{content_test::contentConfig(store)};
};

TEST_F(VehicleModels, EachWheelRollsByItsTyresRadiusOnTheRoadUnderTheBody) {
    play(0);
    for (const char* name : {"Tractor", "Car", "Pickup", "Van"}) {
        SCOPED_TRACE(name);
        Object& vehicle = obj(std::string("/MissionRoot/PlayerVehicles/") + name);
        const auto* box = vehicle.getComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        const float road = box->center.y - box->size.y / 2; // where the body rests
        std::vector<kit::VehicleWheel*> wheels;
        rollingWheels(vehicle, wheels);
        ASSERT_EQ(wheels.size(), 4u);
        int steered = 0;
        for (kit::VehicleWheel* w : wheels) {
            SCOPED_TRACE(w->object().name());
            Object* tyre = w->object().findChild("Tyre");
            ASSERT_NE(tyre, nullptr);
            // A tyre is a cylinder across the vehicle: its diameter is its scale along its own x and z.
            EXPECT_NEAR(w->radius, tyre->transform().lossyScale().x / 2, 0.005f);
            EXPECT_NEAR(inFrameOf(vehicle, w->object()).y - w->radius, road, 0.06f);
            if (w->steerAngle != 0) {
                ++steered;
                EXPECT_GT(inFrameOf(vehicle, w->object()).z, 0.5f); // the front ones steer
            }
        }
        EXPECT_EQ(steered, 2);
        // The body sways on its own pivot; the wheels stay on the road under it.
        EXPECT_NE(vehicle.findChild("Model")->getComponent<kit::VehicleSway>(), nullptr);
    }
    runtime.shutdown();
}

TEST_F(VehicleModels, ARiderOnTheSeatOfEachBikeReachesTheGripsAndThePegs) {
    play(2);
    for (int i = 0; i < 3; ++i) {
        const std::string bikePath = "/CombatRoot/Player/BikeRoot/Bike" + std::to_string(i);
        SCOPED_TRACE(bikePath);
        Object& bike = obj(bikePath);
        Object* lean = bike.findPath("Look/Lean");
        ASSERT_NE(lean, nullptr);
        ASSERT_NE(lean->getComponent<kit::VehicleSway>(), nullptr);
        Object* seat = lean->findChild("RiderSeat"); // leans with the bike
        Object* cushion = lean->findChild("Seat");
        Object* grip = lean->findPath("Steering/GripLeft");
        ASSERT_TRUE(seat && cushion && grip);
        Vec3 hips = inFrameOf(bike, *seat);
        // Facing forward, upright, on the middle line.
        Vec3 facing = bike.transform().rotation().inverse() * seat->transform().forward();
        EXPECT_GT(facing.z, 0.999f);
        EXPECT_NEAR(hips.x, 0.0f, 0.01f);
        // On the cushion's top, not floating over it nor sunk into it.
        Vec3 top = inFrameOf(bike, *cushion, {0, 0.5f, 0});
        EXPECT_NEAR(hips.y, top.y, 0.05f);
        EXPECT_NEAR(hips.z, top.z, 0.15f);
        // Between the hubs, at a height a rider's legs reach down from (the bike's origin is the road).
        std::vector<kit::VehicleWheel*> wheels;
        rollingWheels(*lean, wheels);
        ASSERT_EQ(wheels.size(), 2u);
        float rear = std::min(inFrameOf(bike, wheels[0]->object()).z, inFrameOf(bike, wheels[1]->object()).z);
        float front =
            std::max(inFrameOf(bike, wheels[0]->object()).z, inFrameOf(bike, wheels[1]->object()).z);
        EXPECT_GT(hips.z, rear);
        EXPECT_LT(hips.z, front);
        EXPECT_GT(hips.y, 0.6f);
        EXPECT_LT(hips.y, 1.05f);
        // Hands: ahead of the hips and above them, within an arm's length (0.7 m) of the shoulder of a
        // rider half a metre from hips to shoulders, 0.4 m across them, sitting upright or leaning forward
        // up to 45 degrees; feet: on the pegs below, within a leg's length.
        Vec3 hand = inFrameOf(bike, *grip);
        EXPECT_GT(hand.z - hips.z, 0.3f);
        EXPECT_GT(hand.y, hips.y);
        float reach = 1e9f;
        for (float degrees = 0; degrees <= 45; degrees += 5) {
            float a = degrees * 3.14159265f / 180;
            Vec3 shoulder = hips + Vec3{hand.x < 0 ? -0.2f : 0.2f, 0.5f * std::cos(a), 0.5f * std::sin(a)};
            reach = std::min(reach, (hand - shoulder).length());
        }
        EXPECT_LT(reach, 0.7f);
        Object* pegs = nullptr;
        for (const char* name : {"Pegs", "Boards"})
            if (!pegs) pegs = lean->findChild(name);
        ASSERT_NE(pegs, nullptr);
        Vec3 feet = inFrameOf(bike, *pegs);
        EXPECT_LT(feet.y, hips.y - 0.3f);
        EXPECT_LT((feet - hips).length(), 0.8f);
    }
    runtime.shutdown();
}

} // namespace
