// engine/anim/AnimTypes.cpp — the animation module's registrations.
#include "engine/anim/AnimTypes.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/data/TypeRegistry.hpp"

namespace engine {

void registerAnimTypes() {
    TypeRegistry::add<Animator>("Animator");
}

} // namespace engine
