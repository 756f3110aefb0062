// kit/anim/AnimKitTypes.cpp — the kit's animation registrations.
#include "kit/anim/AnimKitTypes.hpp"

#include "engine/data/TypeRegistry.hpp"
#include "kit/anim/LocomotionAnimation.hpp"

namespace kit {

void registerAnimKitTypes() {
    engine::TypeRegistry::add<LocomotionAnimation>("LocomotionAnimation");
}

} // namespace kit
