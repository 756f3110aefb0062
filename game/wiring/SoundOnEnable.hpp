// game/wiring/SoundOnEnable.hpp — a scene-data helper: plays one named sound through the audio service
// each time its object becomes active (the chase's end cut-scene plays its victory sound so).
#pragma once
#include <string>

#include "engine/core/Component.hpp"

namespace engine {
template <class T>
class Reflector;
}

// Through the audio service, so the sound switch holds for it as for every other effect; the service is
// looked up when the object becomes active, whichever scene made it.
class SoundOnEnable : public engine::Component {
public:
    std::string sound; // a name in the audio service's clip list

    static void reflect(engine::Reflector<SoundOnEnable>& r);

protected:
    void onEnabled() override;
};
