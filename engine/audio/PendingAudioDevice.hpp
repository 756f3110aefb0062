// engine/audio/PendingAudioDevice.hpp — the sound device of a window that opens it while the game starts.
#pragma once
#include "engine/audio/AudioDevice.hpp"
#include "engine/audio/AudioDeviceOpening.hpp"
#include "engine/audio/SilentAudioDevice.hpp"
#include "engine/audio/SourcePool.hpp"

#include <memory>
#include <vector>

namespace engine {

// The first frames must not wait for a sound driver (a tenth of a second with no sound card), so the
// game starts on this device while AudioDeviceOpening's worker opens the real one. Until then every
// call goes to a silent device, which keeps time as a real one would; in the audio step of the first
// frame after the worker has finished, the opened device is taken and given the silent one's state:
// the global pause, every source with its volume and pitch, and what each source is still playing,
// started over from its beginning (a looping clip, the music, a clip not yet played out). A clip that
// played out meanwhile is not heard: it would be heard late. From then on calls go to the opened
// device. Source ids are this device's own and stay valid across the handover.
class PendingAudioDevice final : public AudioDevice {
public:
    PendingAudioDevice(std::unique_ptr<AudioDeviceOpening> opening, const AudioLibrary& library);
    ~PendingAudioDevice() override; // an opening not yet taken is waited for (see AudioDeviceOpening)

    // Still on the silent stand-in: the worker runs, or ran and is not taken yet.
    bool opening() const { return !opened_; }
    // What the device became (null while opening).
    AudioDevice* opened() const { return opened_.get(); }

    SourceId createSource() override;
    void destroySource(SourceId source) override;
    void play(SourceId source, const AudioClip& clip, float volume, bool loop) override;
    void stop(SourceId source) override;
    bool isPlaying(SourceId source) const override;
    void setVolume(SourceId source, float volume) override;
    void setPitch(SourceId source, float pitch) override;
    void setPaused(bool paused) override;
    bool paused() const override;
    void update(double unscaledDeltaSeconds) override;

private:
    struct Source {
        SourceId inner; // on the silent device, then on the opened one
        AudioClip clip; // the last one played, for the handover
    };
    AudioDevice& current() const;
    SourceId inner(SourceId source) const; // the default id for a stale one
    void handOver();

    std::unique_ptr<AudioDeviceOpening> opening_;
    const AudioLibrary& library_;
    std::unique_ptr<SilentAudioDevice> standIn_ = std::make_unique<SilentAudioDevice>();
    std::unique_ptr<AudioDevice> opened_;
    SourcePool pool_;
    std::vector<Source> sources_; // by slot
};

} // namespace engine
