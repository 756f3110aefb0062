// engine/timeline/ActivationMixer.cpp — activation from the clips' play states.
#include "engine/timeline/ActivationMixer.hpp"

#include "engine/core/Object.hpp"
#include "engine/timeline/Playable.hpp"

namespace engine {

// Scans every input port and switches the bound object only when its active state differs from the
// result. With no valid input playing the object is deactivated; an unbound track does nothing.
void ActivationMixer::processFrame(Playable& playable, const FrameData&, const TrackBinding& binding) {
    if (!binding.object) return;
    bool active = false;
    for (int port = 0; port < playable.inputCount(); ++port) {
        Playable* in = playable.input(port);
        if (in && in->isValid() && in->playState() == PlayState::Playing) active = true;
    }
    if (binding.object->activeSelf() != active) binding.object->setActive(active);
}

} // namespace engine
