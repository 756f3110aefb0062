// tests/kit/vehicle/VehicleFixture.hpp — a headless world with physics, input and UI, a big flat floor,
// and builders for vehicles, walls and ramps.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/Screen.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/ui/UiSystem.hpp"
#include "kit/vehicle/VehicleController.hpp"

namespace vehicletest {

class VehicleTest : public ::testing::Test {
protected:
    VehicleTest() {
        engine::Screen::reset();
        floor = staticBox("Floor", {0, -0.5f, 0}, {600, 1, 600});
    }
    ~VehicleTest() override { engine::Screen::reset(); }

    engine::LogCapture capture; // outlives the world
    engine::World world;
    std::unique_ptr<engine::PhysicsSystem> physics = engine::PhysicsSystem::install(world);
    engine::Input input{world};
    engine::UiSystem ui{world, input};
    engine::Object* floor = nullptr;

    engine::Object* staticBox(const std::string& name, engine::Vec3 position, engine::Vec3 size,
                              engine::Vec3 euler = {}) {
        engine::Object* o = world.createObject(name);
        o->transform().setPosition(position);
        o->transform().setEulerAngles(euler);
        o->addComponent<engine::BoxCollider>()->size = size;
        return o;
    }

    // A 2 x 1 x 4 m, 1200 kg car resting on the floor at `at` (ground level), facing `yaw` degrees.
    kit::VehicleController* car(engine::Vec3 at = {}, float yaw = 0, const std::string& name = "Car") {
        engine::Object* o = world.createObject(name);
        o->transform().setPosition(at + engine::Vec3{0, 0.5f, 0});
        o->transform().setEulerAngles({0, yaw, 0});
        o->addComponent<engine::Rigidbody>()->mass = 1200;
        o->addComponent<engine::BoxCollider>()->size = {2, 1, 4};
        return o->addComponent<kit::VehicleController>();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame();
    }
    void seconds(double s) { frames(static_cast<int>(std::lround(s * 60.0))); }

    static engine::Vec3 at(const kit::VehicleController* v) { return v->transform().position(); }
    // Heading in degrees about world up, 0 along +z, positive towards +x (to the right).
    static float heading(const kit::VehicleController* v) {
        engine::Vec3 f = v->transform().forward();
        return std::atan2(f.x, f.z) * 57.29578f;
    }
};

} // namespace vehicletest
