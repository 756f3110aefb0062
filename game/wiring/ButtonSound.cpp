// game/wiring/ButtonSound.cpp — clicks through the audio service.
#include "game/wiring/ButtonSound.hpp"

#include "engine/data/Reflector.hpp"
#include "game/profile/SoundManager.hpp"

// Exposes two clicks as bindable methods. Each press looks up SoundManager::Instance() anew and
// forwards to it, so the component keeps no state of its own.
void ButtonSound::reflect(engine::Reflector<ButtonSound>& r) {
    r.method("Click", &ButtonSound::Click).method("BackClick", &ButtonSound::BackClick);
}

void ButtonSound::Click() {
    SoundManager::Instance()->PlayBtnClickSound();
}

void ButtonSound::BackClick() {
    SoundManager::Instance()->PlayBackBtnClickSound();
}
