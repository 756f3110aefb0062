// engine/audio/AudioSystem.hpp — the run's sound: clip library, output device, global pause, play log.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.hpp"
#include "engine/audio/AudioDeviceOpening.hpp"
#include "engine/audio/AudioLibrary.hpp"

namespace engine {

class PendingAudioDevice;
class World;

// One per process: it outlives runs (a restart attaches it to the new world), since a sound device is
// opened once. Audio sources reach it through current().
class AudioSystem {
public:
    struct PlayRecord {
        std::string clip;
        long long frame = 0;
        bool loop = false;
    };

    AudioSystem(const std::filesystem::path& assetRoot, bool headless);
    // Windowed, with the device that `opening` is opening: taken in the first audio step after it is
    // open, never waited for (see PendingAudioDevice); until then sound is kept silently.
    AudioSystem(const std::filesystem::path& assetRoot, std::unique_ptr<AudioDeviceOpening> opening);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    static AudioSystem* current();

    // Updates the device in the audio step of every frame of `world`; replaces an earlier attachment.
    void attach(World& world);
    void detach();

    AudioLibrary& library() { return *library_; }
    AudioDevice& device() { return *device_; }
    // The device is still being opened on its worker (see AudioDeviceOpening for what the main thread
    // may do of the platform library meanwhile).
    bool deviceOpening() const;

    // The engine's global audio pause: holds every source until released.
    void setPaused(bool paused);
    bool paused() const { return paused_; }

    // The application's own hold while nobody can see it (a hidden window, a phone's home screen): every
    // source is held as by the global pause, but the game's pause is not touched, so that on return
    // sound comes back only where the game's own pause lets it.
    void setSuspended(bool suspended);
    bool suspended() const { return suspended_; }

    // Every play request of the run, in order, whatever the device (scenarios read it).
    const std::vector<PlayRecord>& plays() const { return plays_; }
    void recordPlay(const std::string& clip, bool loop);
    void clearPlays() { plays_.clear(); }

private:
    std::unique_ptr<AudioLibrary> library_;
    std::unique_ptr<AudioDevice> device_;
    PendingAudioDevice* pending_ = nullptr; // device_, when it is one
    std::vector<PlayRecord> plays_;
    World* world_ = nullptr;
    int hook_ = 0;
    bool paused_ = false;
    bool suspended_ = false;
};

} // namespace engine
