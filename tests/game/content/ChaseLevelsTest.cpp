// tests/game/content/ChaseLevelsTest.cpp — every chase level, with every vehicle, is won by a steady driver
// in 30 to 90 seconds: the runaways' head starts and pace in the real content, and the pacing of the
// runaway for the chosen vehicle's top speed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/Runtime.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/prefs/Prefs.hpp"
#include "game/mission/Game_Controller.hpp"
#include "game/profile/StoredKeys.hpp"
#include "game/roster/CharacterSelection.hpp"
#include "game/screens/ModeSelectionScript.hpp"
#include "kit/vehicle/AiDriver.hpp"
#include "kit/vehicle/VehicleController.hpp"
#include "kit/vehicle/VehicleControls.hpp"
#include "kit/vehicle/WaypointPath.hpp"
#include "tests/game/content/ContentRun.hpp"

namespace {

// The steady driver: the level's own route at the vehicle's top speed, corners at 9 m/s, no
// shortcuts. A player who cuts corners catches the runaway sooner; one who leaves the road, later.
constexpr float steadyCornerSpeed = 9.0f;

struct Chase {
    bool caught = false;
    double seconds = 0; // of driving, from the end of the intro
};

Chase play(int character, int level) {
    content_test::ScratchStore store("chase-levels");
    Chase result;
    {
        village::Runtime runtime(content_test::contentConfig(store));
        EXPECT_TRUE(runtime.boot());
        engine::World& world = runtime.world();
        runtime.frame();
        // What the menus leave behind for a chase level with this character.
        engine::Prefs::setInt(StoredKeys::level, level);
        ModeSelectionScript::ModeNum = 0;
        CharacterSelection::CurrentPlayer = character;
        world.loadScene("GamePlayVillage");
        const int step = 60;                                // frames a second
        for (int f = 0; f < 5 * step; ++f) runtime.frame(); // the intro, 4 s
        kit::VehicleController* vehicle = nullptr;
        world.visit([&](engine::Object& o) {
            if (auto* c = o.getComponent<kit::VehicleController>();
                c && o.activeInHierarchy() && o.tag() == "Player")
                vehicle = c;
            return !vehicle;
        });
        engine::Object* route =
            world.findPath("/MissionRoot/ChaseLevels/Chase" + std::to_string(level + 1) + "/Route");
        if (!vehicle || !route) {
            ADD_FAILURE() << "no player vehicle or no route in level " << level + 1;
            return result;
        }
        world.findFirst<kit::VehicleControls>()->setEnabled(false); // the driver below holds the wheel
        auto* driver = vehicle->object().addComponent<kit::AiDriver>();
        driver->path = route->getComponent<kit::WaypointPath>();
        driver->targetSpeed = vehicle->maxSpeed;
        driver->cornerSpeed = steadyCornerSpeed;
        int f = 0;
        for (; f < 120 * step && !Game_Controller::instance->isCompleted; ++f) runtime.frame();
        result.caught = Game_Controller::instance->isCompleted;
        result.seconds = double(f) / step;
        runtime.shutdown();
    }
    return result;
}

TEST(ChaseLevels, EachIsWonInThirtyToNinetySecondsWhateverTheVehicle) {
    const char* vehicles[] = {"the tractor (16 m/s)", "the car (22 m/s)", "the pickup (21 m/s)",
                              "the van (20 m/s)"};
    for (int character = 0; character < 4; ++character)
        for (int level = 0; level < 6; ++level) {
            SCOPED_TRACE(std::string(vehicles[character]) + ", level " + std::to_string(level + 1));
            Chase chase = play(character, level);
            EXPECT_TRUE(chase.caught) << "not caught in 120 s";
            EXPECT_GE(chase.seconds, 30.0);
            EXPECT_LE(chase.seconds, 90.0);
        }
}

} // namespace
