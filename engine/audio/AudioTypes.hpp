// engine/audio/AudioTypes.hpp — registers the audio components under the names scene data uses.
#pragma once

namespace engine {

// "AudioSource". Safe to call more than once.
void registerAudioTypes();

} // namespace engine
