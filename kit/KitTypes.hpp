// kit/KitTypes.hpp — registers every kit component under the name scene data uses.
#pragma once

namespace kit {

// Each kit folder's registration: the vehicle, the minimap, the HUD, the on-foot player and the enemies.
// Safe to call more than once.
void registerKitTypes();

} // namespace kit
