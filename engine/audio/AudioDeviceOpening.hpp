// engine/audio/AudioDeviceOpening.hpp — the windowed sound device, opened on a worker thread.
#pragma once
#include "engine/audio/AudioDevice.hpp"

#include <functional>
#include <memory>
#include <string>

namespace engine {

class AudioLibrary;

// Opening a sound driver can take a tenth of a second: with no sound card, the system's driver starts,
// fails to open, and its shutdown waits out the driver's device-watching thread before the fallback
// starts. Opened here on a worker thread, that time passes beside the main thread's own start-up.
//
// Hazard: the platform library counts its started parts in plain process-wide state, and the worker
// sets its driver hint for the fallback, so no other thread may start or stop a part of that library,
// nor read or set its hints, while the worker runs. Start the opening on the main thread once the
// window (and so its video) is up; until take() or destruction, the main thread may draw with GL and
// ask the window its size, but nothing more of the platform library (destroy the window only after
// this). The worker writes no log line: take() writes the fallback's warning on the calling thread,
// where the synchronous open would have written it. (The sound library's own complaints, printed
// straight to standard error, may now come out among the main thread's start-up lines.)
class AudioDeviceOpening {
public:
    explicit AudioDeviceOpening(std::string fallbackDriver = "dummy");
    // Opens with `open` on the worker instead of the sound library (a test's slow device); take()
    // gives what it returned.
    explicit AudioDeviceOpening(std::function<std::unique_ptr<AudioDevice>()> open);
    ~AudioDeviceOpening(); // waits for the worker; a device never taken is closed here
    AudioDeviceOpening(const AudioDeviceOpening&) = delete;
    AudioDeviceOpening& operator=(const AudioDeviceOpening&) = delete;

    // Waits for the worker, then gives what createAudioDevice(false, library, fallbackDriver) would
    // have: the mixer with the library's loaded clips decoded, or the silent device, with the same
    // warning line. Once only.
    std::unique_ptr<AudioDevice> take(const AudioLibrary& library);
    // The worker has finished: take() would not wait.
    bool ready() const;

private:
    struct Work;
    std::unique_ptr<Work> work_;
};

} // namespace engine
