// kit/vehicle/VehicleTypes.hpp — registers the vehicle components.
#pragma once

namespace kit {
// "VehicleController", "VehicleCamera", "VehicleControls", "VehicleFeedback", "WaypointPath", "AiDriver".
// Safe to call more than once.
void registerVehicleTypes();
} // namespace kit
