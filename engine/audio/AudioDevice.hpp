// engine/audio/AudioDevice.hpp — the library-neutral sound output: sources that play clips, a global pause.
#pragma once
#include "engine/audio/AudioClip.hpp"

#include <cstdint>
#include <memory>
#include <string_view>

namespace engine {

class AudioLibrary;

// A source is one voice: it plays one clip at a time. An id is (slot, generation): once its source is
// destroyed the id goes stale and every call with it does nothing (is-playing reads false), even after
// the slot is reused by a new source. The default id names no source.
struct SourceId {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0; // 0: no source

    bool valid() const { return generation != 0; }
    friend bool operator==(const SourceId&, const SourceId&) = default;
};

// Every call is made from the main thread. Volumes are clamped to 0..1 (NaN reads as 0): they come
// from scene data, and a source is never louder than its clip.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    virtual SourceId createSource() = 0;
    virtual void destroySource(SourceId source) = 0; // stops it first

    // Starts `clip` on `source` from its beginning, replacing whatever the source was playing. The empty
    // clip only stops the source (its lookup already wrote the error line). Started during the global
    // pause, the source is held at the start until the pause is released.
    virtual void play(SourceId source, const AudioClip& clip, float volume, bool loop) = 0;
    virtual void stop(SourceId source) = 0;
    // True from play until stop, or until a non-looping clip has played its whole duration. A source
    // held by the global pause still counts as playing.
    virtual bool isPlaying(SourceId source) const = 0;
    virtual void setVolume(SourceId source, float volume) = 0; // at once; the next play sets its own
    // The playback-rate factor (1: as recorded; 2: twice as fast and an octave up), at once, also in the
    // middle of a clip; it holds across plays until changed. Clamped by clampPitch. A clip at a pitch
    // lasts its duration divided by the pitch.
    virtual void setPitch(SourceId source, float pitch) = 0;

    // The engine's global audio pause: holds every source, and those started meanwhile, where they are.
    virtual void setPaused(bool paused) = 0;
    virtual bool paused() const = 0;

    // Once per frame, with the frame's unscaled delta: sound keeps its pace whatever the time scale.
    virtual void update(double unscaledDeltaSeconds) = 0;
};

// The device for a run. Headless runs get the silent device and no line. Windowed runs get the mixer on
// the system's sound driver; when it cannot be opened (no sound card), the mixer is re-opened on
// `fallbackDriver` (SDL's "dummy": plays into nothing at the real pace), and when that fails too the
// silent device is used. Either fallback writes exactly one "engine: warning: audio: ..." line.
// `library` supplies clips that are already loaded, so the mixer decodes them before the first frame.
std::unique_ptr<AudioDevice> createAudioDevice(bool headless, const AudioLibrary& library,
                                               std::string_view fallbackDriver = "dummy");

// Clamps a volume from scene data to 0..1; NaN becomes 0.
float clampVolume(float volume);
// Clamps a pitch from scene data or a game's formula to minPitch..maxPitch; NaN becomes 1.
inline constexpr float minPitch = 0.25f;
inline constexpr float maxPitch = 4.0f;
float clampPitch(float pitch);

} // namespace engine
