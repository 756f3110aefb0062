// engine/audio/SilentAudioDevice.cpp — simulated voices and the play record.
#include "engine/audio/SilentAudioDevice.hpp"

#include <cassert>
#include <cmath>

namespace engine {

namespace {
// Imitates playback by arithmetic: a voice per source slot holds a position, which update() moves
// by the frame's time multiplied by the pitch, then wraps or ends. play() restarts the voice and
// appends a record stamped with the current time and frame. Ids are resolved through voice(),
// which gives null for a stale one, so such calls change nothing.
constexpr double endTolerance = 1e-6;
}

SourceId SilentAudioDevice::createSource() {
    const SourceId id = pool_.create();
    if (voices_.size() < pool_.slotCount()) voices_.resize(pool_.slotCount());
    // A reused slot starts from defaults, without its former owner's volume or pitch.
    voices_[id.slot] = Voice{};
    return id;
}

void SilentAudioDevice::destroySource(SourceId source) {
    if (Voice* v = voice(source)) *v = Voice{}; // drops the clip reference with the source
    pool_.destroy(source);
}

void SilentAudioDevice::play(SourceId source, const AudioClip& clip, float volume, bool loop) {
    Voice* v = voice(source);
    if (!v) return;
    v->volume = clampVolume(volume);
    v->loop = loop;
    v->position = 0.0;
    // An empty clip still replaces the old one and ends its playback; it just leaves no record.
    v->playing = !clip.empty();
    v->clip = clip;
    if (clip.empty()) return;
    // play() does not reset the pitch, so one set earlier applies and is recorded.
    plays_.push_back(AudioPlayRecord{clip.name(), source, v->volume, v->pitch, loop, time_, frame_, false});
}

void SilentAudioDevice::stop(SourceId source) {
    if (Voice* v = voice(source)) {
        v->playing = false;
        v->position = 0.0;
    }
}

bool SilentAudioDevice::isPlaying(SourceId source) const {
    const Voice* v = voice(source);
    return v && v->playing;
}

void SilentAudioDevice::setVolume(SourceId source, float volume) {
    if (Voice* v = voice(source)) v->volume = clampVolume(volume);
}

void SilentAudioDevice::setPitch(SourceId source, float pitch) {
    if (Voice* v = voice(source)) v->pitch = clampPitch(pitch);
}

void SilentAudioDevice::update(double unscaledDeltaSeconds) {
    assert(unscaledDeltaSeconds >= 0.0 &&
           "AudioDevice::update takes the frame's unscaled delta, never negative");
    // Where asserts are compiled out, a negative delta counts as zero and time does not run back.
    const double dt = unscaledDeltaSeconds > 0.0 ? unscaledDeltaSeconds : 0.0;
    time_ += dt;
    ++frame_;
    // Time and frame were counted above, so play records get advancing stamps during a pause while
    // positions stand still.
    if (paused_) return;
    for (Voice& v : voices_) {
        if (!v.playing) continue;
        const double length = v.clip.duration();
        // At pitch 2, a step of 0.5 s moves the position by 1 s. In a looping 2 s clip, a position
        // of 5 then wraps to 1, so a step longer than the clip works too.
        v.position += dt * v.pitch;
        if (v.loop) {
            // A looping clip of no length stays "playing" (silently) until stopped, like a real voice.
            if (length > 0.0 && v.position >= length) v.position = std::fmod(v.position, length);
        } else if (v.position >= length - endTolerance) {
            v.playing = false;
            // The position rests exactly on the duration, whether the step fell just short or ran
            // past it.
            v.position = length;
        }
    }
}

void SilentAudioDevice::mark(std::size_t index) {
    assert(index < plays_.size() &&
           "SilentAudioDevice::mark: index out of plays(); read plays().size() first");
    if (index < plays_.size()) plays_[index].marked = true;
}

// Does not mark what it finds: until mark() is called with the index, the same play is returned
// again.
std::optional<std::size_t> SilentAudioDevice::firstUnmarked(std::string_view clip) const {
    for (std::size_t i = 0; i < plays_.size(); ++i)
        if (!plays_[i].marked && plays_[i].clip == clip) return i;
    return std::nullopt;
}

std::optional<SilentSourceState> SilentAudioDevice::source(SourceId source) const {
    const Voice* v = voice(source);
    if (!v) return std::nullopt;
    return SilentSourceState{v->clip.name(), v->volume, v->pitch, v->loop, v->playing, v->position};
}

// The pointer holds only until createSource() grows voices_, so use it at once and do not store
// it.
SilentAudioDevice::Voice* SilentAudioDevice::voice(SourceId source) {
    const int slot = pool_.slotOf(source);
    return slot < 0 ? nullptr : &voices_[static_cast<std::size_t>(slot)];
}

const SilentAudioDevice::Voice* SilentAudioDevice::voice(SourceId source) const {
    const int slot = pool_.slotOf(source);
    return slot < 0 ? nullptr : &voices_[static_cast<std::size_t>(slot)];
}

} // namespace engine
