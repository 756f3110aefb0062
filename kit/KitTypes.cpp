// kit/KitTypes.cpp — the kit's registrations: each folder registers what lives in it.
#include "kit/KitTypes.hpp"

#include "kit/anim/AnimKitTypes.hpp"
#include "kit/enemy/EnemyTypes.hpp"
#include "kit/fps/FpsTypes.hpp"
#include "kit/hud/HudTypes.hpp"
#include "kit/minimap/MinimapTypes.hpp"
#include "kit/vehicle/VehicleTypes.hpp"

namespace kit {

void registerKitTypes() {
    registerVehicleTypes();
    registerMinimapTypes();
    registerHudTypes();
    registerFpsTypes();
    registerEnemyTypes();
    registerAnimKitTypes();
}

} // namespace kit
