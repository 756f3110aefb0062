// game/profile/SoundManager.cpp — the audio service.
#include "game/profile/SoundManager.hpp"

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/prefs/Prefs.hpp"
#include "game/profile/StoredKeys.hpp"

// Plays effects and background music through two audio sources on the service's own object.
// Creation publishes the component in _instance, and the first frame picks up the sources, so
// sounds can be played only after both steps. Effect calls meet in playEffect, while music has its
// own path; both read the stored switches at the moment of playing. Until a service exists,
// Instance() hands out a placeholder whose play and stop calls return early.
std::string SoundManager::KEY_isSoundON = StoredKeys::isSoundON;
std::string SoundManager::KEY_isMusicON = StoredKeys::isMusicON;
engine::Ref<SoundManager> SoundManager::_instance;

void SoundManager::reflect(engine::Reflector<SoundManager>& r) {
    r.field("_Clip_Btnclick", &SoundManager::_Clip_Btnclick)
        .field("backBtnClickClip", &SoundManager::backBtnClickClip)
        .field("audioClips", &SoundManager::audioClips)
        .field("_audioSourceSFX", &SoundManager::_audioSourceSFX)
        .field("_audioSourceMusic", &SoundManager::_audioSourceMusic)
        .field("isFromAwake", &SoundManager::isFromAwake)
        .staticField("KEY_isSoundON", &SoundManager::KEY_isSoundON, std::string(StoredKeys::isSoundON))
        .staticField("KEY_isMusicON", &SoundManager::KEY_isMusicON, std::string(StoredKeys::isMusicON))
        .staticField("_instance", &SoundManager::_instance)
        .method("PlayBtnClickSound", &SoundManager::PlayBtnClickSound)
        .method("PlayBackBtnClickSound", &SoundManager::PlayBackBtnClickSound)
        .method("PlaySound", &SoundManager::PlaySound)
        .method("PlayBGMusic", &SoundManager::PlayBGMusic)
        .method("StopBgMusic", &SoundManager::StopBgMusic)
        .method("isSoundON", &SoundManager::isSoundON)
        .method("isMusicON", &SoundManager::isMusicON)
        .method("setSoundValue", &SoundManager::setSoundValue)
        .method("setMusicValue", &SoundManager::setMusicValue);
}

SoundManager* SoundManager::Instance() {
    // Looked up on every call, so callers pass from the placeholder to the real service as soon as
    // onCreated has set _instance.
    if (SoundManager* s = _instance.get()) return s;
    // Lives for the process; never attached to an object, so it has no sources and plays nothing.
    static SoundManager* placeholder = [] {
        static SoundManager p;
        p.placeholder_ = true;
        return &p;
    }();
    return placeholder;
}

void SoundManager::onCreated() {
    // The flag is a reflected field: a component that arrives with it already set removes its
    // whole object and leaves _instance alone.
    if (isFromAwake) {
        world().destroy(&object());
    } else {
        _instance = this;
        world().keepAlive(&object());
    }
    isFromAwake = true;
}

void SoundManager::onFirstFrame() {
    auto sources = object().getComponents<engine::AudioSource>();
    // The order of the audio sources on the object decides their roles: the first plays effects,
    // the second music. This replaces whatever the reflected fields held before.
    _audioSourceSFX = sources.size() > 0 ? sources[0] : nullptr;
    _audioSourceMusic = sources.size() > 1 ? sources[1] : nullptr;
}

const engine::AudioClipAsset* SoundManager::findClip(const std::string& name) const {
    // An exact, case-sensitive match; with duplicate names the first clip in the list wins.
    for (const auto& clip : audioClips)
        if (clip.name == name) return &clip;
    return nullptr;
}

void SoundManager::playEffect(const engine::AudioClipAsset* clip) {
    if (placeholder_) return;
    // Cleared first, so that an unknown name or an empty clip leaves nothing to play instead of
    // repeating the previous effect.
    _audioSourceSFX->clearClip();
    if (clip && !clip->empty()) _audioSourceSFX->setClip(clip->name);
    if (_audioSourceSFX->hasClip() && isSoundON()) _audioSourceSFX->play();
}

void SoundManager::PlayBtnClickSound() {
    playEffect(&_Clip_Btnclick);
}
void SoundManager::PlayBackBtnClickSound() {
    playEffect(&backBtnClickClip);
}
void SoundManager::PlaySound(const std::string& fileName) {
    playEffect(findClip(fileName));
}

void SoundManager::PlayBGMusic(const std::string& fileName) {
    if (placeholder_) return;
    // An unknown name keeps the clip already set, so the call then restarts that music instead of
    // going silent.
    if (const engine::AudioClipAsset* clip = findClip(fileName)) _audioSourceMusic->setClip(clip->name);
    if (!_audioSourceMusic->hasClip()) return;
    if (isMusicON()) _audioSourceMusic->play();
    // StopBgMusic leaves the volume at 0, so it is raised again here, even when the music switch
    // is off.
    _audioSourceMusic->setVolume(1.0f);
}

void SoundManager::StopBgMusic() {
    if (placeholder_) return;
    _audioSourceMusic->stop();
    _audioSourceMusic->setVolume(0.0f);
}

bool SoundManager::isSoundON() const {
    // A missing key counts as on; once stored, only the value 1 does, so 0 and 2 both read as off.
    return engine::Prefs::getInt(KEY_isSoundON, 1) == 1;
}
bool SoundManager::isMusicON() const {
    return engine::Prefs::getInt(KEY_isMusicON, 1) == 1;
}
void SoundManager::setSoundValue(int value) {
    engine::Prefs::setInt(KEY_isSoundON, value);
}
void SoundManager::setMusicValue(int value) {
    // Only stores the switch: music already playing goes on until StopBgMusic, and the new value
    // counts from the next PlayBGMusic.
    engine::Prefs::setInt(KEY_isMusicON, value);
}
