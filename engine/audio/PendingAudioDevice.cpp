// engine/audio/PendingAudioDevice.cpp — calls to the stand-in until the opened device takes its state over.
#include "engine/audio/PendingAudioDevice.hpp"

namespace engine {

// Forwards each call to a silent device at first and to the opened one after the handover, while
// callers hold ids from this class's own pool. An id leads to a slot in sources_, which keeps the
// current device's id and the clip last played. update() polls the opening and, once it is ready,
// handOver() rebuilds the sources on the new device and drops the silent one. The library is held
// by reference, so it must live at least until then.
PendingAudioDevice::PendingAudioDevice(std::unique_ptr<AudioDeviceOpening> opening,
                                       const AudioLibrary& library)
    : opening_(std::move(opening)), library_(library) {}

PendingAudioDevice::~PendingAudioDevice() = default;

AudioDevice& PendingAudioDevice::current() const {
    return opened_ ? *opened_ : *standIn_;
}

SourceId PendingAudioDevice::inner(SourceId source) const {
    const int slot = pool_.slotOf(source);
    return slot < 0 ? SourceId{} : sources_[static_cast<std::size_t>(slot)].inner;
}

SourceId PendingAudioDevice::createSource() {
    SourceId id = pool_.create();
    // The pool may have added a slot, so the vector grows before it is indexed.
    if (sources_.size() < pool_.slotCount()) sources_.resize(pool_.slotCount());
    sources_[id.slot] = {current().createSource(), {}};
    return id;
}

void PendingAudioDevice::destroySource(SourceId source) {
    const int slot = pool_.slotOf(source);
    if (slot < 0) return;
    // The device's id is read before the slot is cleared. The cleared slot then holds the default
    // id, by which handOver() knows to skip it.
    current().destroySource(sources_[static_cast<std::size_t>(slot)].inner);
    sources_[static_cast<std::size_t>(slot)] = {};
    pool_.destroy(source);
}

void PendingAudioDevice::play(SourceId source, const AudioClip& clip, float volume, bool loop) {
    const int slot = pool_.slotOf(source);
    if (slot < 0) return;
    Source& s = sources_[static_cast<std::size_t>(slot)];
    // Kept here because the silent device reports only a clip's name, and handOver() needs the
    // clip itself to start it again.
    s.clip = clip;
    current().play(s.inner, clip, volume, loop);
}

void PendingAudioDevice::stop(SourceId source) {
    current().stop(inner(source));
}

bool PendingAudioDevice::isPlaying(SourceId source) const {
    const SourceId id = inner(source);
    return id.valid() && current().isPlaying(id);
}

void PendingAudioDevice::setVolume(SourceId source, float volume) {
    current().setVolume(inner(source), volume);
}

void PendingAudioDevice::setPitch(SourceId source, float pitch) {
    current().setPitch(inner(source), pitch);
}

void PendingAudioDevice::setPaused(bool paused) {
    current().setPaused(paused);
}

bool PendingAudioDevice::paused() const {
    return current().paused();
}

void PendingAudioDevice::update(double unscaledDeltaSeconds) {
    // The switch comes before the update, so the opened device already gets this frame's step.
    if (!opened_ && opening_->ready()) handOver();
    current().update(unscaledDeltaSeconds);
}

void PendingAudioDevice::handOver() {
    opened_ = opening_->take(library_); // the worker is done: no wait
    opening_.reset();
    // Held first, so that what starts below is held as it would have been.
    opened_->setPaused(standIn_->paused());
    for (Source& s : sources_) {
        if (!s.inner.valid()) continue;
        // The old state is read before the next line overwrites the id that leads to it.
        const std::optional<SilentSourceState> was = standIn_->source(s.inner);
        s.inner = opened_->createSource();
        if (!was) continue;
        // Pitch is set ahead of play(), so the clip starts at the right speed. A source that was
        // stopped or had played out gets its volume only.
        opened_->setPitch(s.inner, was->pitch);
        if (was->playing && s.clip)
            opened_->play(s.inner, s.clip, was->volume, was->loop);
        else
            opened_->setVolume(s.inner, was->volume);
    }
    standIn_.reset();
}

} // namespace engine
