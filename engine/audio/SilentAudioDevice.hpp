// engine/audio/SilentAudioDevice.hpp — the headless (and fallback) device: plays nothing, records everything.
#pragma once
#include "engine/audio/AudioDevice.hpp"
#include "engine/audio/SourcePool.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One play request, as the device received it.
struct AudioPlayRecord {
    std::string clip; // the clip's name
    SourceId source;
    float volume = 1.0f; // after clamping
    float pitch = 1.0f;  // the source's pitch when the play began
    bool loop = false;
    double time = 0.0;       // device time of the request: unscaled seconds passed to update() so far
    std::uint64_t frame = 0; // update() calls so far: 0 for a play before the first update
    bool marked = false;     // set by whoever has accounted for this play (a test, the scenario runner)
};

// What a source is doing, for tests and scenario checks.
struct SilentSourceState {
    std::string clip; // "" when the source never had a clip
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playing = false;
    double position = 0.0; // seconds into the clip (at a pitch, clip seconds: they pass pitch times faster)
};

// Simulates playing time exactly: a clip plays for its duration of unscaled time passed to update(),
// a looping one wraps around, and nothing advances while the global pause holds. A clip counts as
// finished when its position is within 1e-6 s of its duration, the tolerance the engine's waits use,
// so thirty updates of 1/60 s finish a 0.5 s clip. Plays of the empty clip are not recorded: nothing
// would be heard.
class SilentAudioDevice final : public AudioDevice {
public:
    SourceId createSource() override;
    void destroySource(SourceId source) override;
    void play(SourceId source, const AudioClip& clip, float volume, bool loop) override;
    void stop(SourceId source) override;
    bool isPlaying(SourceId source) const override;
    void setVolume(SourceId source, float volume) override;
    void setPitch(SourceId source, float pitch) override;
    void setPaused(bool paused) override { paused_ = paused; }
    bool paused() const override { return paused_; }
    void update(double unscaledDeltaSeconds) override;

    const std::vector<AudioPlayRecord>& plays() const { return plays_; }
    void mark(std::size_t index);                                          // index into plays()
    std::optional<std::size_t> firstUnmarked(std::string_view clip) const; // oldest unmarked play of it
    void clearPlays() { plays_.clear(); }

    std::optional<SilentSourceState> source(SourceId source) const; // nothing for a stale id
    double time() const { return time_; }
    std::uint64_t frame() const { return frame_; }

private:
    struct Voice {
        AudioClip clip;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool playing = false;
        double position = 0.0;
    };

    Voice* voice(SourceId source);
    const Voice* voice(SourceId source) const;

    SourcePool pool_;
    std::vector<Voice> voices_; // by slot
    std::vector<AudioPlayRecord> plays_;
    double time_ = 0.0;
    std::uint64_t frame_ = 0;
    bool paused_ = false;
};

} // namespace engine
