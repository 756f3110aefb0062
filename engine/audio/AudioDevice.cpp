// engine/audio/AudioDevice.cpp — choosing the device for a run, with its one fallback warning.
#include "engine/audio/AudioDevice.hpp"

#include "engine/audio/MixerAudioDevice.hpp"
#include "engine/audio/SilentAudioDevice.hpp"
#include "engine/core/Log.hpp"

namespace engine {

// Picks the sound output for a run and brings stray volumes and pitches into range. A headless run
// gets the silent device without trying the mixer. Otherwise the result of opening the mixer goes
// to adoptOpenedMixer(), which hands over the device it holds or falls back to silence, so the
// caller never gets null.
float clampVolume(float volume) {
    if (!(volume > 0.0f)) return 0.0f; // NaN too
    return volume < 1.0f ? volume : 1.0f;
}

float clampPitch(float pitch) {
    // NaN fails both comparisons below and would pass through unchanged.
    if (pitch != pitch) return 1.0f; // NaN
    return pitch < minPitch ? minPitch : (pitch > maxPitch ? maxPitch : pitch);
}

std::unique_ptr<AudioDevice> createAudioDevice(bool headless, const AudioLibrary& library,
                                               std::string_view fallbackDriver) {
    if (headless) return std::make_unique<SilentAudioDevice>();
    return adoptOpenedMixer(MixerAudioDevice::open(library, fallbackDriver), fallbackDriver);
}

std::unique_ptr<AudioDevice> adoptOpenedMixer(MixerAudioDevice::Opened opened,
                                              std::string_view fallbackDriver) {
    for (const std::string& line : opened.libraryLines) Log::engine("audio: " + line);
    if (opened.device && opened.failure.empty()) return std::move(opened.device);
    // A device together with a failure text means the system driver failed and the fallback
    // opened; driver() is read before the device is moved out.
    if (opened.device) {
        Log::warning("audio: cannot open the sound device (" + opened.failure + "); playing through the " +
                     opened.device->driver() + " driver, so nothing will be heard");
        return std::move(opened.device);
    }
    Log::warning("audio: cannot open the sound device (" + opened.failure + ") nor the " +
                 std::string(fallbackDriver) + " driver (" + opened.fallbackFailure +
                 "); using the silent backend, so nothing will be heard");
    return std::make_unique<SilentAudioDevice>();
}

} // namespace engine
