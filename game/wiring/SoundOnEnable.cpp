// game/wiring/SoundOnEnable.cpp — one sound on each activation.
#include "game/wiring/SoundOnEnable.hpp"

#include "engine/data/Reflector.hpp"
#include "game/profile/SoundManager.hpp"

// Plays the sound named in the reflected field each time the component is enabled, not just the
// first.
void SoundOnEnable::reflect(engine::Reflector<SoundOnEnable>& r) {
    r.field("sound", &SoundOnEnable::sound);
}

void SoundOnEnable::onEnabled() {
    SoundManager::Instance()->PlaySound(sound);
}
