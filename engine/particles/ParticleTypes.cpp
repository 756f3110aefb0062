// engine/particles/ParticleTypes.cpp — particle component registration.
#include "engine/particles/ParticleTypes.hpp"

#include "engine/data/TypeRegistry.hpp"
#include "engine/particles/ParticleSystem.hpp"

namespace engine {

void registerParticleTypes() {
    TypeRegistry::add<ParticleSystem>("ParticleSystem");
}

} // namespace engine
