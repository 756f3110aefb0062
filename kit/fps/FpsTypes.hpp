// kit/fps/FpsTypes.hpp — registers the on-foot player's components.
#pragma once

namespace kit {
// "Health", "FpsController", "FpsWeapon", "FpsShooter", "FpsPickup", "FpsHud", "FpsStickView". Safe to call
// more than once.
void registerFpsTypes();
} // namespace kit
