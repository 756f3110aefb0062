// kit/KitTypes.cpp — kit component registration.
#include "kit/KitTypes.hpp"

#include "engine/data/TypeRegistry.hpp"
#include "kit/hud/TargetPointer.hpp"
#include "kit/minimap/MapFeature.hpp"
#include "kit/minimap/Minimap.hpp"
#include "kit/vehicle/AiDriver.hpp"
#include "kit/vehicle/VehicleCamera.hpp"
#include "kit/vehicle/VehicleController.hpp"
#include "kit/vehicle/VehicleControls.hpp"
#include "kit/vehicle/VehicleFeedback.hpp"
#include "kit/vehicle/WaypointPath.hpp"

namespace kit {

void registerKitTypes() {
    engine::TypeRegistry::add<VehicleController>("VehicleController");
    engine::TypeRegistry::add<VehicleCamera>("VehicleCamera");
    engine::TypeRegistry::add<VehicleControls>("VehicleControls");
    engine::TypeRegistry::add<VehicleFeedback>("VehicleFeedback");
    engine::TypeRegistry::add<WaypointPath>("WaypointPath");
    engine::TypeRegistry::add<AiDriver>("AiDriver");
    engine::TypeRegistry::add<Minimap>("Minimap");
    engine::TypeRegistry::add<MapFeature>("MapFeature");
    engine::TypeRegistry::add<TargetPointer>("TargetPointer");
}

} // namespace kit
