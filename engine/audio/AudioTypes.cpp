// engine/audio/AudioTypes.cpp — the audio module's registrations.
#include "engine/audio/AudioTypes.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/data/TypeRegistry.hpp"

namespace engine {

void registerAudioTypes() {
    TypeRegistry::add<AudioSource>("AudioSource");
}

} // namespace engine
