// engine/audio/MixerAudioDevice.hpp — the device that plays sound; its one backend file is MixerBackend.cpp.
#pragma once
#include "engine/audio/AudioDevice.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct MixerState;

// One mixer channel per source (the channel number is the source's slot), one decoded chunk per WAV
// clip, decoded on the clip's first play (or at open, for clips the library had loaded by then) and kept
// until the device closes. Only one mixer device can be open at a time: the mixer is process-wide.
// The mixer mixes on its own thread at the real pace; is-playing asks the mixer, so a clip ends when it
// has been heard to the end. Every channel plays through a resampling effect that reads its clip at the
// source's pitch: the mixer itself plays the chunk looped only to keep the channel running, the effect
// decides the sound and when a clip has ended, and update() halts the channels that have. A streamed
// clip (Ogg Vorbis) plays on the mixer's one music stream instead, decoded by the mixer thread as it
// plays, at its own pitch: one source at a time, the latest to start one.
class MixerAudioDevice final : public AudioDevice {
public:
    struct Opened {
        std::unique_ptr<MixerAudioDevice> device; // null when no driver could be opened
        std::string failure;                      // why the system's driver did not open; empty when it did
        std::string fallbackFailure;           // why `fallbackDriver` did not open either; empty when it did
        std::vector<std::string> libraryLines; // the system library's own lines meanwhile (SoundLibraryLines)
    };

    // Opens the system's sound driver (or the one SDL_AUDIODRIVER names); when that fails, re-initialises
    // the audio subsystem on `fallbackDriver`. Writes no line: the caller decides what to say.
    static Opened open(const AudioLibrary& library, std::string_view fallbackDriver);
    // open() in its two steps, for opening on a worker thread (AudioDeviceOpening): openDriver reads no
    // library and writes no line; decodeLoaded, back on the main thread, decodes the clips the library
    // has loaded by then.
    static Opened openDriver(std::string_view fallbackDriver);
    // Frees what the platform library keeps for the calling thread (its error text, set by a failed
    // open): a thread it did not start must do this itself before it ends, or the memory leaks.
    static void releaseThreadState();
    void decodeLoaded(const AudioLibrary& library);

    ~MixerAudioDevice() override;
    MixerAudioDevice(const MixerAudioDevice&) = delete;
    MixerAudioDevice& operator=(const MixerAudioDevice&) = delete;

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

    const std::string& driver() const; // the sound driver in use ("pulseaudio", "alsa", "dummy", ...)

private:
    static Opened openOnce(std::string_view fallbackDriver); // openDriver, with the library's lines kept
    explicit MixerAudioDevice(std::unique_ptr<MixerState> state);

    std::unique_ptr<MixerState> state_;
};

// The device an open gave, or the silent one, with the one warning line a fallback writes (see
// createAudioDevice).
std::unique_ptr<AudioDevice> adoptOpenedMixer(MixerAudioDevice::Opened opened,
                                              std::string_view fallbackDriver);

} // namespace engine
