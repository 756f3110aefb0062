// engine/particles/ParticleTypes.hpp — registers the particle components under the names scene data uses.
#pragma once

namespace engine {

// "ParticleSystem". Safe to call more than once.
void registerParticleTypes();

} // namespace engine
