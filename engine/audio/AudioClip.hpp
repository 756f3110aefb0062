// engine/audio/AudioClip.hpp — a named sample loaded from a WAV or Ogg Vorbis file; copies share one loaded
// clip.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// What the library read from a clip's file. Immutable once loaded; every copy of an AudioClip points
// at the same data, so a backend may key its own decoded form on the data's address.
struct AudioClipData {
    std::string name;
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    std::int64_t frameCount = 0;
    double durationSeconds = 0.0;
    // Ogg Vorbis: decoded as it plays, never whole (bitsPerSample 0). A backend streams such a clip
    // as its one music voice; WAV clips are decoded once and mixed on any number of voices.
    bool streamed = false;
    std::vector<std::uint8_t> fileBytes; // the whole file: the sound backend decodes it itself
};

// A handle to a loaded clip, or the empty clip (a missing or unreadable file). Playing the empty clip
// plays nothing; asking it for its name or duration gives "" and 0.
class AudioClip {
public:
    AudioClip() = default;
    explicit AudioClip(std::shared_ptr<const AudioClipData> data) : data_(std::move(data)) {}

    bool empty() const { return !data_; }
    explicit operator bool() const { return !empty(); }

    const std::string& name() const { return data_ ? data_->name : emptyName(); }
    double duration() const { return data_ ? data_->durationSeconds : 0.0; } // seconds

    // Null for the empty clip. The data lives as long as any copy of the clip (or of `shared()`).
    const AudioClipData* data() const { return data_.get(); }
    const std::shared_ptr<const AudioClipData>& shared() const { return data_; }

    // Two clips are equal when they are the same loaded clip (or both empty).
    friend bool operator==(const AudioClip& a, const AudioClip& b) { return a.data_ == b.data_; }

private:
    static const std::string& emptyName() {
        static const std::string none;
        return none;
    }

    std::shared_ptr<const AudioClipData> data_;
};

} // namespace engine
