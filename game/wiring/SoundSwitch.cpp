// game/wiring/SoundSwitch.cpp — the sound and music switches, through the audio service.
#include "game/wiring/SoundSwitch.hpp"

#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/prefs/Prefs.hpp"
#include "game/profile/SoundManager.hpp"

// Flips either the effects or the music setting, chosen by `sound`, and shows the result on two
// icons. No state is cached here: isOn asks SoundManager each time, and showState runs on the
// first frame and at the end of each Toggle, so the icons are set from the service's answer and
// not from the value just requested.
void SoundSwitch::reflect(engine::Reflector<SoundSwitch>& r) {
    r.field("sound", &SoundSwitch::sound)
        .field("onIcon", &SoundSwitch::onIcon)
        .field("offIcon", &SoundSwitch::offIcon)
        .method("Toggle", &SoundSwitch::Toggle);
}

void SoundSwitch::onFirstFrame() {
    showState();
}

bool SoundSwitch::isOn() const {
    SoundManager* audio = SoundManager::Instance();
    return sound ? audio->isSoundON() : audio->isMusicON();
}

void SoundSwitch::Toggle() {
    SoundManager* audio = SoundManager::Instance();
    // One click is heard either way: before the effects go off, after they come on.
    audio->PlayBtnClickSound();
    // Taken before either setter runs, because the branches below act on the new value: a setting
    // that is on gives 0, one that is off gives 1.
    const int value = isOn() ? 0 : 1;
    if (sound) {
        audio->setSoundValue(value);
        if (value == 1) audio->PlayBtnClickSound();
    } else {
        audio->setMusicValue(value);
        if (value == 1)
            audio->PlayBGMusic("MS");
        else
            audio->StopBgMusic();
    }
    engine::Prefs::flush();
    showState();
}

void SoundSwitch::showState() {
    const bool on = isOn();
    // Either icon may be left empty; the other still follows the state.
    if (engine::Object* icon = onIcon.get()) icon->setActive(on);
    if (engine::Object* icon = offIcon.get()) icon->setActive(!on);
}
