// game/profile/SoundManager.hpp — the audio service: interface and effect sounds, background music,
// obeying the stored sound and music switches.
#pragma once
#include <string>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Fault.hpp"
#include "engine/data/AssetRef.hpp"

namespace engine {
template <class T>
class Reflector;
}

class SoundManager : public engine::Component {
public:
    engine::AudioClipAsset _Clip_Btnclick;
    engine::AudioClipAsset backBtnClickClip;
    engine::List<engine::AudioClipAsset> audioClips;
    engine::Ref<engine::AudioSource> _audioSourceSFX;
    engine::Ref<engine::AudioSource> _audioSourceMusic;
    bool isFromAwake = false;

    static std::string KEY_isSoundON;
    static std::string KEY_isMusicON;
    // The current service; empty until a service component is created, when Instance() answers with
    // the placeholder that belongs to no object and plays nothing.
    static engine::Ref<SoundManager> _instance;

    static SoundManager* Instance();
    static void reflect(engine::Reflector<SoundManager>& r);

    void PlayBtnClickSound();
    void PlayBackBtnClickSound();
    void PlaySound(const std::string& fileName);
    void PlayBGMusic(const std::string& fileName);
    void StopBgMusic();
    bool isSoundON() const;
    bool isMusicON() const;
    void setSoundValue(int value);
    void setMusicValue(int value);

protected:
    void onCreated() override;
    void onFirstFrame() override;

private:
    void playEffect(const engine::AudioClipAsset* clip);
    const engine::AudioClipAsset* findClip(const std::string& name) const;
    bool placeholder_ = false; // the stand-in before any service exists: no object, no sources
};
