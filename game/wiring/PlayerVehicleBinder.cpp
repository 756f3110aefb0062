// game/wiring/PlayerVehicleBinder.cpp — the chosen character's vehicle, bound to camera, controls, map.
#include "game/wiring/PlayerVehicleBinder.hpp"

#include <algorithm>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"
#include "game/mission/Level_Controller.hpp"
#include "game/profile/SoundManager.hpp"
#include "game/roster/CharacterSelection.hpp"
#include "game/screens/ModeSelectionScript.hpp"
#include "game/screens/VideoLevel.hpp"
#include "kit/hud/TargetPointer.hpp"
#include "kit/minimap/Minimap.hpp"
#include "kit/vehicle/AiDriver.hpp"
#include "kit/vehicle/VehicleCamera.hpp"
#include "kit/vehicle/VehicleController.hpp"
#include "kit/vehicle/VehicleControls.hpp"

void PlayerVehicleBinder::reflect(engine::Reflector<PlayerVehicleBinder>& r) {
    r.field("vehicles", &PlayerVehicleBinder::vehicles)
        .field("vehicleCamera", &PlayerVehicleBinder::vehicleCamera)
        .field("controls", &PlayerVehicleBinder::controls)
        .field("minimap", &PlayerVehicleBinder::minimap)
        .field("pointer", &PlayerVehicleBinder::pointer)
        .field("chased", &PlayerVehicleBinder::chased)
        .field("paceReference", &PlayerVehicleBinder::paceReference);
}

void PlayerVehicleBinder::muteSounds(engine::Object& o) {
    for (engine::AudioSource* source : o.getComponents<engine::AudioSource>()) source->setVolume(0.0f);
    for (const auto& child : o.children()) muteSounds(*child);
}

void PlayerVehicleBinder::onFirstFrame() {
    engine::Object& vehicle = *vehicles[CharacterSelection::CurrentPlayer];
    vehicleCamera->target = &vehicle;
    controls->vehicle = &vehicle.requireComponent<kit::VehicleController>();
    minimap->target = &vehicle;
    minimap->markers.clear();
    // The vehicle's own sounds (its engine, its crashes) are effects like any other: the sound switch
    // holds for them too, though the vehicle plays them itself.
    if (!SoundManager::Instance()->isSoundON()) muteSounds(vehicle);
    if (ModeSelectionScript::ModeNum == ModeSelectionScript::kFreeRideMode) return;
    // The runaways are listed per level: the level played is kept within the mode's level list, which
    // the mission level set-up holds.
    const Level_Controller* levels = world().findFirst<Level_Controller>();
    if (!levels)
        throw engine::MissingReference("no Level_Controller in the scene to pick the level's runaway");
    engine::Object& runaway = *chased[VideoLevel::LevelToPlay(levels->levelCount())];
    minimap->markers.push_back(&runaway);
    if (pointer) {
        pointer->target = &runaway;
        pointer->from = &vehicle;
    }
    if (paceReference > 0.0f) {
        const float scale = vehicle.requireComponent<kit::VehicleController>().maxSpeed / paceReference;
        kit::AiDriver& driver = runaway.requireComponent<kit::AiDriver>();
        driver.targetSpeed *= scale;
        driver.cornerSpeed *= scale;
        // The runaway's own engine must allow the pace (its top speed caps what it drives).
        kit::VehicleController& engine = runaway.requireComponent<kit::VehicleController>();
        engine.maxSpeed = std::max(engine.maxSpeed, driver.targetSpeed * 1.15f);
    }
}
