// kit/anim/AnimKitTypes.hpp — registers the kit's animation drivers under the names scene data uses.
#pragma once

namespace kit {

// "LocomotionAnimation".
void registerAnimKitTypes();

} // namespace kit
