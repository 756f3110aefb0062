// engine/audio/AudioSource.cpp — sources are created on first play and stopped when disabled.
#include "engine/audio/AudioSource.hpp"

#include "engine/audio/AudioSystem.hpp"
#include "engine/data/Reflector.hpp"

namespace engine {

// Keeps a source's settings as plain fields and passes them to the current AudioSystem's device.
// The device source is created by the first play() that has a clip and is reused until
// destruction; before that, the setters change only the fields, which play() later hands over.
// Enabling starts the clip when playOnAwake is set, and disabling stops it.
void AudioSource::reflect(Reflector<AudioSource>& r) {
    r.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .method("Play", &AudioSource::play)
        .method("Stop", &AudioSource::stop);
}

AudioSource::~AudioSource() {
    if (AudioSystem* a = AudioSystem::current(); a && source_.valid()) a->device().destroySource(source_);
}

void AudioSource::play() {
    AudioSystem* a = AudioSystem::current();
    if (!a || clip.empty()) return;
    if (!source_.valid()) source_ = a->device().createSource();
    // The field is public and can be written without setPitch(), so it is clamped here too, and
    // the clamped value is kept.
    pitch = clampPitch(pitch);
    a->device().setPitch(source_, pitch);
    a->device().play(source_, a->library().clip(clip.name), volume, loop);
    a->recordPlay(clip.name, loop);
}

void AudioSource::setClip(const std::string& name) {
    // Setting the same name again leaves a playing clip running; a new clip stays silent until
    // play().
    if (name != clip.name) stop();
    clip.name = name;
}

void AudioSource::stop() {
    if (AudioSystem* a = AudioSystem::current(); a && source_.valid()) a->device().stop(source_);
}

bool AudioSource::isPlaying() const {
    AudioSystem* a = AudioSystem::current();
    return a && source_.valid() && a->device().isPlaying(source_);
}

void AudioSource::setVolume(float v) {
    volume = clampVolume(v);
    if (AudioSystem* a = AudioSystem::current(); a && source_.valid()) a->device().setVolume(source_, volume);
}

void AudioSource::setPitch(float p) {
    pitch = clampPitch(p);
    if (AudioSystem* a = AudioSystem::current(); a && source_.valid()) a->device().setPitch(source_, pitch);
}

void AudioSource::onEnabled() {
    if (playOnAwake) play();
}

// A disabled source stops, as a player expects of a muted object.
void AudioSource::onDisabled() {
    stop();
}

} // namespace engine
