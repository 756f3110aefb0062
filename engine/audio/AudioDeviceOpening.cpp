// engine/audio/AudioDeviceOpening.cpp — the worker that opens the mixer, and taking its result.
#include "engine/audio/AudioDeviceOpening.hpp"

#include "engine/audio/AudioLibrary.hpp"
#include "engine/audio/MixerAudioDevice.hpp"

#include <atomic>
#include <cassert>
#include <thread>

namespace engine {

struct AudioDeviceOpening::Work {
    std::string fallbackDriver;
    MixerAudioDevice::Opened opened;    // written by the worker only, read only after the join
    std::unique_ptr<AudioDevice> other; // likewise, from a given opener
    std::atomic<bool> done{false};      // set by the worker as its last act
    std::thread worker;
    bool taken = false;
};

AudioDeviceOpening::AudioDeviceOpening(std::string fallbackDriver) : work_(std::make_unique<Work>()) {
    work_->fallbackDriver = std::move(fallbackDriver);
    Work* work = work_.get();
#ifdef __EMSCRIPTEN__
    // A page has no threads to spare (the build has none): the browser's audio opens at once, here.
    work->opened = MixerAudioDevice::openDriver(work->fallbackDriver);
#else
    work_->worker = std::thread([work] {
        work->opened = MixerAudioDevice::openDriver(work->fallbackDriver);
        MixerAudioDevice::releaseThreadState();
        work->done.store(true, std::memory_order_release);
    });
#endif
    if (!work->worker.joinable()) work->done = true;
}

AudioDeviceOpening::AudioDeviceOpening(std::function<std::unique_ptr<AudioDevice>()> open)
    : work_(std::make_unique<Work>()) {
    Work* work = work_.get();
    work_->worker = std::thread([work, open = std::move(open)] {
        work->other = open();
        work->done.store(true, std::memory_order_release);
    });
}

bool AudioDeviceOpening::ready() const {
    return work_->done.load(std::memory_order_acquire);
}

AudioDeviceOpening::~AudioDeviceOpening() {
    if (work_->worker.joinable()) work_->worker.join();
    // An untaken device closes with `opened`, on this thread.
}

std::unique_ptr<AudioDevice> AudioDeviceOpening::take(const AudioLibrary& library) {
    assert(!work_->taken && "AudioDeviceOpening::take: the device was taken already; open another");
    work_->taken = true;
    if (work_->worker.joinable()) work_->worker.join();
    if (work_->other) return std::move(work_->other);
    if (work_->opened.device) work_->opened.device->decodeLoaded(library);
    return adoptOpenedMixer(std::move(work_->opened), work_->fallbackDriver);
}

} // namespace engine
