// tests/kit/vehicle/KitSceneTest.cpp — the kit as scene data places it: a chase scene with an AI thief,
// a player car on touch controls, the chase camera and the minimap, loaded from JSON and played headless.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/data/SceneLoader.hpp"
#include "engine/data/TypeRegistry.hpp"
#include "engine/graphics/Camera.hpp"
#include "engine/graphics/GraphicsTypes.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/Screen.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/physics/PhysicsTypes.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/UiTypes.hpp"
#include "kit/KitTypes.hpp"
#include "kit/minimap/Minimap.hpp"
#include "kit/vehicle/AiDriver.hpp"
#include "kit/vehicle/VehicleCamera.hpp"
#include "kit/vehicle/VehicleController.hpp"

namespace vehicletest {
namespace {

TEST(KitTypes, EveryKitComponentIsRegisteredUnderItsName) {
    kit::registerKitTypes();
    for (const char* name :
         {"VehicleController", "VehicleCamera", "VehicleControls", "WaypointPath", "AiDriver", "Minimap"})
        EXPECT_NE(engine::TypeRegistry::find(name), nullptr) << name;
    EXPECT_NE(engine::TypeRegistry::find("AiDriver")->method("setCurrentWaypoint"), nullptr);
    EXPECT_NE(engine::TypeRegistry::find("VehicleCamera")->method("snap"), nullptr);
}

class KitSceneTest : public ::testing::Test {
protected:
    KitSceneTest() {
        engine::Screen::reset();
        engine::registerPhysicsTypes();
        engine::registerUiTypes();
        engine::registerGraphicsTypes();
        kit::registerKitTypes();
    }
    ~KitSceneTest() override { engine::Screen::reset(); }

    engine::LogCapture capture;
    engine::World world;
    std::unique_ptr<engine::PhysicsSystem> physics = engine::PhysicsSystem::install(world);
    engine::Input input{world};
    engine::UiSystem ui{world, input};
    engine::SceneLoader loader{world, KIT_FIXTURES};

    template <class T>
    T* on(const char* object) {
        return world.findByName(object)->getComponent<T>();
    }
};

TEST_F(KitSceneTest, AChaseSceneLoadsAndPlays) {
    ASSERT_TRUE(loader.loadNow("Chase"));
    auto* thief = on<kit::AiDriver>("Thief");
    auto* player = on<kit::VehicleController>("Player");
    auto* map = on<kit::Minimap>("MapCamera");
    ASSERT_TRUE(thief && player && map);
    ASSERT_EQ(on<kit::VehicleController>("Thief")->wheels.count(), 2);

    // The player holds the on-screen throttle while the thief laps.
    input.pushTouchDown(1, {1750, 900}, engine::PointerSpace::Reference);
    for (int i = 0; i < 60 * 40 && thief->laps() < 1; ++i) world.frame();
    EXPECT_EQ(thief->laps(), 1);
    EXPECT_GT(player->speed(), 15.0f);

    // The chase camera is behind the player; the map is centred on it and shows the thief's dot.
    engine::Vec3 cam = world.findByName("ChaseCamera")->transform().position();
    EXPECT_LT(engine::dot(cam - player->transform().position(), player->transform().forward()), -5.0f);
    EXPECT_EQ(map->dots().size(), 2u);
    EXPECT_EQ(capture.count("error"), 0) << (capture.lines().empty() ? "" : capture.lines().front());
}

} // namespace
} // namespace vehicletest
