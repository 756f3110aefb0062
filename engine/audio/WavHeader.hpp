// engine/audio/WavHeader.hpp — the layout of a RIFF/WAVE file, read without any sound library.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace engine {

// Accepts what every backend here can play: integer PCM of 8, 16, 24 or 32 bits and IEEE float of
// 32 or 64 bits (WAVE_FORMAT_EXTENSIBLE resolved to its sub-format), 1 to 8 channels. Compressed
// encodings are refused, so the silent backend never reports a duration for a clip the mixer cannot
// play. Chunks may come in any order; odd-sized chunks carry their pad byte.
struct WavHeader {
    static constexpr int pcm = 1;
    static constexpr int ieeeFloat = 3;

    int formatTag = 0; // pcm or ieeeFloat
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    int blockAlign = 0;         // bytes of one frame (all channels)
    std::size_t dataOffset = 0; // first byte of the samples in the file
    std::size_t dataBytes = 0;  // whole frames only
    std::int64_t frameCount = 0;
    bool truncated = false; // the data chunk claims more bytes than the file holds

    double durationSeconds() const {
        return sampleRate > 0 ? static_cast<double>(frameCount) / sampleRate : 0.0;
    }

    // The header of `bytes`, or nothing with the reason in `error` (one short phrase, no prefix).
    static std::optional<WavHeader> parse(std::span<const std::uint8_t> bytes, std::string& error);
};

} // namespace engine
