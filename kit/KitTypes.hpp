// kit/KitTypes.hpp — registers the vehicle and minimap kit components under the names scene data uses.
#pragma once

namespace kit {

// "VehicleController", "VehicleCamera", "VehicleControls", "WaypointPath", "AiDriver", "Minimap".
// Safe to call more than once.
void registerKitTypes();

} // namespace kit
