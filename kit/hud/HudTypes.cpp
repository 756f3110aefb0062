// kit/hud/HudTypes.cpp — the HUD registrations.
#include "kit/hud/HudTypes.hpp"

#include "engine/data/TypeRegistry.hpp"
#include "kit/hud/TargetPointer.hpp"

namespace kit {

void registerHudTypes() {
    engine::TypeRegistry::add<TargetPointer>("TargetPointer");
}

} // namespace kit
