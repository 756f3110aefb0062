// engine/audio/OggHeader.hpp — the length and format of an Ogg Vorbis stream, read without any sound library.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace engine {

// Walks the stream's pages: the first carries the Vorbis identification header (channels, rate), the
// last one's granule position counts the stream's samples per channel. One logical stream only, as
// the game's encoder writes; a chained or multiplexed file is refused, as is a cut one (its end page
// missing), so the silent backend never reports a length the mixer would not play.
struct OggHeader {
    int channels = 0;
    int sampleRate = 0;
    std::int64_t frameCount = 0;
    double durationSeconds() const {
        return sampleRate > 0 ? static_cast<double>(frameCount) / sampleRate : 0.0;
    }

    // The header of `bytes`, or nothing with the reason in `error` (one short phrase, no prefix).
    static std::optional<OggHeader> parse(std::span<const std::uint8_t> bytes, std::string& error);
};

} // namespace engine
