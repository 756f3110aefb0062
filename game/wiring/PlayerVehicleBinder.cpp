// game/wiring/PlayerVehicleBinder.cpp — the chosen character's vehicle, bound to camera, controls, map.
#include "game/wiring/PlayerVehicleBinder.hpp"

#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"
#include "game/profile/Preferences.hpp"
#include "game/roster/CharacterSelection.hpp"
#include "game/screens/ModeSelectionScript.hpp"
#include "kit/minimap/Minimap.hpp"
#include "kit/vehicle/VehicleCamera.hpp"
#include "kit/vehicle/VehicleController.hpp"
#include "kit/vehicle/VehicleControls.hpp"

void PlayerVehicleBinder::reflect(engine::Reflector<PlayerVehicleBinder>& r) {
    r.field("vehicles", &PlayerVehicleBinder::vehicles)
        .field("vehicleCamera", &PlayerVehicleBinder::vehicleCamera)
        .field("controls", &PlayerVehicleBinder::controls)
        .field("minimap", &PlayerVehicleBinder::minimap)
        .field("chased", &PlayerVehicleBinder::chased);
}

void PlayerVehicleBinder::onFirstFrame() {
    engine::Object& vehicle = *vehicles[CharacterSelection::CurrentPlayer];
    vehicleCamera->target = &vehicle;
    controls->vehicle = &vehicle.requireComponent<kit::VehicleController>();
    minimap->target = &vehicle;
    minimap->markers.clear();
    if (ModeSelectionScript::ModeNum != 1)
        minimap->markers.push_back(chased[Preferences::Instance().Level()]);
}
