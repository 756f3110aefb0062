// kit/fps/FpsTypes.cpp — the on-foot player's registrations.
#include "kit/fps/FpsTypes.hpp"

#include "engine/data/TypeRegistry.hpp"
#include "kit/fps/FpsController.hpp"
#include "kit/fps/FpsHud.hpp"
#include "kit/fps/FpsPickup.hpp"
#include "kit/fps/FpsShooter.hpp"
#include "kit/fps/FpsStickView.hpp"
#include "kit/fps/FpsWeapon.hpp"
#include "kit/fps/Health.hpp"

namespace kit {

// Binds each component class to a string name in the engine's TypeRegistry, the name matching the
// class; a further component takes its own add call here and its header above, since the class
// itself is the template argument.
void registerFpsTypes() {
    using engine::TypeRegistry;
    TypeRegistry::add<Health>("Health");
    TypeRegistry::add<FpsController>("FpsController");
    TypeRegistry::add<FpsWeapon>("FpsWeapon");
    TypeRegistry::add<FpsShooter>("FpsShooter");
    TypeRegistry::add<FpsPickup>("FpsPickup");
    TypeRegistry::add<FpsHud>("FpsHud");
    TypeRegistry::add<FpsStickView>("FpsStickView");
}

} // namespace kit
