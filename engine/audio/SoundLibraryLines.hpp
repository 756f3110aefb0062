// engine/audio/SoundLibraryLines.hpp — the sound system library's own error lines, kept off standard error.
#pragma once
#include <string>
#include <vector>

namespace engine {

// On a machine with no sound card the system's sound library (libasound) writes its own lines straight
// to standard error while a device is tried, eight of them, past the log and its quiet console. While
// one of these lives, such lines coming on its thread are kept here instead, for the opener's caller
// to write to the log (the opening itself writes no line); any that come at another time go to the
// log at once, as engine lines. Nothing is taken over where the library is not there.
class SoundLibraryLines {
public:
    SoundLibraryLines(); // the library's handler is installed at the first, for the process
    ~SoundLibraryLines();
    SoundLibraryLines(const SoundLibraryLines&) = delete;
    SoundLibraryLines& operator=(const SoundLibraryLines&) = delete;

    // The lines kept so far, as the library would have written them ("ALSA lib FILE:LINE:(FUNCTION) ...").
    std::vector<std::string> take();

private:
    std::vector<std::string> lines_;
    std::vector<std::string>* outer_; // one opened inside another on the same thread
};

} // namespace engine
