// engine/audio/AudioLibrary.hpp — the game's clips by name: <asset root>/audio/<Name>.wav or .ogg, each
// loaded once.
#pragma once
#include "engine/audio/AudioClip.hpp"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Names are exact and case-sensitive: a name is looked up in the folder's listing, never turned into a
// path first, so "coin" does not find Coin.wav on a file system that ignores case, and a name such as
// "../x" finds nothing. Only files ending in exactly ".wav" or ".ogg" (Ogg Vorbis, streamed: see
// AudioClipData) are clips; with both for one name the WAV file is the clip. The folder is listed
// once, at construction: clips do not come and go during a run.
//
// Loading is lazy and cached, so lookups are const: the first request for a name reads and checks its
// file; later requests return the same clip (or, for a bad name, the empty clip without a new line).
// Main thread only.
class AudioLibrary {
public:
    explicit AudioLibrary(const std::filesystem::path& assetRoot);

    // The clip of that name. A missing or unreadable clip writes one "engine: error: audio: ..." line
    // naming it, the first time it is asked for, and gives the empty clip.
    AudioClip clip(std::string_view name) const;

    bool has(std::string_view name) const;                           // a clip file of that exact name exists
    const std::vector<std::string>& names() const { return names_; } // every clip file, sorted
    std::vector<AudioClip> loaded() const;                           // the clips loaded so far, by name
    const std::filesystem::path& folder() const { return folder_; }

private:
    AudioClip load(const std::string& name) const;

    std::filesystem::path folder_;
    std::vector<std::string> names_;
    std::vector<bool> ogg_;    // per name: the clip is its .ogg file
    std::string listingError_; // why the folder could not be listed; empty when it was
    mutable std::map<std::string, AudioClip, std::less<>> cache_; // bad names map to the empty clip
};

} // namespace engine
