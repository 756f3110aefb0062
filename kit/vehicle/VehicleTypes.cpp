// kit/vehicle/VehicleTypes.cpp — the vehicle registrations.
#include "kit/vehicle/VehicleTypes.hpp"

#include "engine/data/TypeRegistry.hpp"
#include "kit/vehicle/AiDriver.hpp"
#include "kit/vehicle/VehicleCamera.hpp"
#include "kit/vehicle/VehicleController.hpp"
#include "kit/vehicle/VehicleControls.hpp"
#include "kit/vehicle/VehicleFeedback.hpp"
#include "kit/vehicle/VehicleSway.hpp"
#include "kit/vehicle/VehicleWheel.hpp"
#include "kit/vehicle/WaypointPath.hpp"

namespace kit {

// Ties eight component classes to the text names the type registry knows them by, each spelled
// like its class. The list is written by hand, so a new vehicle component needs both its header
// included above and a line here; nothing in this function finds types by itself.
void registerVehicleTypes() {
    using engine::TypeRegistry;
    TypeRegistry::add<VehicleController>("VehicleController");
    TypeRegistry::add<VehicleCamera>("VehicleCamera");
    TypeRegistry::add<VehicleControls>("VehicleControls");
    TypeRegistry::add<VehicleFeedback>("VehicleFeedback");
    TypeRegistry::add<VehicleWheel>("VehicleWheel");
    TypeRegistry::add<VehicleSway>("VehicleSway");
    TypeRegistry::add<WaypointPath>("WaypointPath");
    TypeRegistry::add<AiDriver>("AiDriver");
}

} // namespace kit
