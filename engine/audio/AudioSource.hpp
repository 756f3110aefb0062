// engine/audio/AudioSource.hpp — a component that plays one clip at a time through the run's device.
#pragma once
#include "engine/audio/AudioDevice.hpp"
#include "engine/core/Component.hpp"
#include "engine/data/AssetRef.hpp"

namespace engine {

template <class T>
class Reflector;

class AudioSource : public Component {
public:
    AudioClipAsset clip; // the clip to play; empty: none
    float volume = 1.0f;
    float pitch = 1.0f; // playback-rate factor, see AudioDevice::setPitch
    bool loop = false;
    bool playOnAwake = false;

    static void reflect(Reflector<AudioSource>& r);

    void play(); // from the start; does nothing without a clip
    void stop();
    bool isPlaying() const;
    void setVolume(float v);
    void setPitch(float p); // at once, also while playing; kept for later plays
    // Changing the clip stops what the source was playing.
    void setClip(const std::string& name);
    void clearClip() { setClip(""); }
    bool hasClip() const { return !clip.name.empty(); }

    ~AudioSource() override;

protected:
    void onEnabled() override;
    void onDisabled() override;

private:
    SourceId source_;
};

} // namespace engine
