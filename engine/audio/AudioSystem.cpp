// engine/audio/AudioSystem.cpp — device creation and the per-frame update.
#include "engine/audio/AudioSystem.hpp"

#include "engine/audio/PendingAudioDevice.hpp"

#include "engine/core/World.hpp"

namespace engine {

namespace {
// Ties a clip library and an output device to the frame loop. The system constructed last is the
// one current() returns, and attach() hooks its device update into a world's audio phase. The
// pause and suspend flags are merged before they reach the device.
AudioSystem* g_audio = nullptr;
}

AudioSystem::AudioSystem(const std::filesystem::path& assetRoot, bool headless)
    : library_(std::make_unique<AudioLibrary>(assetRoot)) {
    device_ = createAudioDevice(headless, *library_);
    g_audio = this;
}

AudioSystem::AudioSystem(const std::filesystem::path& assetRoot, std::unique_ptr<AudioDeviceOpening> opening)
    : library_(std::make_unique<AudioLibrary>(assetRoot)) {
    auto pending = std::make_unique<PendingAudioDevice>(std::move(opening), *library_);
    // Taken before ownership moves to device_, so that deviceOpening() can still ask the pending
    // device.
    pending_ = pending.get();
    device_ = std::move(pending);
    g_audio = this;
}

AudioSystem::~AudioSystem() {
    detach();
    if (g_audio == this) g_audio = nullptr;
}

bool AudioSystem::deviceOpening() const {
    return pending_ && pending_->opening();
}

AudioSystem* AudioSystem::current() {
    return g_audio;
}

void AudioSystem::attach(World& world) {
    detach();
    world_ = &world;
    hook_ = world.addHook(FramePhase::Audio, [this] { device_->update(world_->unscaledDeltaTime()); });
}

void AudioSystem::detach() {
    // Calls into the attached world, so that world must still be alive at detach, re-attach or
    // destruction.
    if (world_ && hook_) world_->removeHook(hook_);
    world_ = nullptr;
    hook_ = 0;
}

void AudioSystem::setPaused(bool paused) {
    paused_ = paused;
    // With both flags set, releasing the pause gives false || true: the device stays held.
    device_->setPaused(paused_ || suspended_);
}

void AudioSystem::setSuspended(bool suspended) {
    suspended_ = suspended;
    device_->setPaused(paused_ || suspended_);
}

void AudioSystem::recordPlay(const std::string& clip, bool loop) {
    long long frame = world_ ? world_->frameCount() : 0;
    plays_.push_back({clip, frame, loop});
}

} // namespace engine
