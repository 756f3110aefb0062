// engine/anim/AnimTypes.hpp — registers the animation components under the names scene data uses.
#pragma once

namespace engine {

// "Animator". Safe to call more than once.
void registerAnimTypes();

} // namespace engine
