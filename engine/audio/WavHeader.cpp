// engine/audio/WavHeader.cpp — RIFF chunk walk and format checks.
#include "engine/audio/WavHeader.hpp"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// Reads a WAV header from memory into format fields and the position and size of the samples.
// parse walks the chunks until it has both a format and a data chunk, in either order, and
// readFormat refuses formats outside the accepted set. Sample sizes are worked out after the walk,
// because they need the block align from the format chunk. A failure returns nothing and leaves
// its reason in the error string.
constexpr int extensible = 0xFFFE;

std::uint32_t u32(const std::uint8_t* p) {
    // Built byte by byte, so neither host byte order nor alignment matters: 44 AC 00 00 gives
    // 0xAC44, or 44100.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint16_t u16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}

bool isId(const std::uint8_t* p, const char* id) {
    return std::memcmp(p, id, 4) == 0;
}

// Fills the format fields from a "fmt " chunk body; false with the reason when it is not playable.
bool readFormat(const std::uint8_t* body, std::uint32_t size, WavHeader& h, std::string& error) {
    if (size < 16) {
        error = "fmt chunk too short (" + std::to_string(size) + " bytes)";
        return false;
    }
    h.formatTag = u16(body);
    h.channels = u16(body + 2);
    // A value above the int range turns negative here and is refused by the rate check below.
    h.sampleRate = static_cast<int>(u32(body + 4));
    h.blockAlign = u16(body + 12);
    h.bitsPerSample = u16(body + 14);
    if (h.formatTag == extensible) {
        // The sub-format GUID starts with the plain format tag; its other 14 bytes are fixed.
        if (size < 40) {
            error = "extensible fmt chunk too short (" + std::to_string(size) + " bytes)";
            return false;
        }
        // Replaces the extensible tag, so the checks below judge the actual encoding.
        h.formatTag = u16(body + 24);
    }
    if (h.formatTag != WavHeader::pcm && h.formatTag != WavHeader::ieeeFloat) {
        error = "unsupported encoding (format tag " + std::to_string(h.formatTag) +
                "); store clips as PCM or float";
        return false;
    }
    if (h.channels < 1 || h.channels > 8) {
        error = "unsupported channel count " + std::to_string(h.channels);
        return false;
    }
    if (h.sampleRate < 1000 || h.sampleRate > 384000) {
        error = "unsupported sample rate " + std::to_string(h.sampleRate);
        return false;
    }
    const bool bitsOk = h.formatTag == WavHeader::pcm ? (h.bitsPerSample == 8 || h.bitsPerSample == 16 ||
                                                         h.bitsPerSample == 24 || h.bitsPerSample == 32)
                                                      : (h.bitsPerSample == 32 || h.bitsPerSample == 64);
    if (!bitsOk) {
        error = "unsupported sample size " + std::to_string(h.bitsPerSample) + " bits";
        return false;
    }
    // 16-bit stereo must give 2 * 16 / 8 = 4. Passing this also means block align is at least 1,
    // which the frame division in parse relies on.
    if (h.blockAlign != h.channels * h.bitsPerSample / 8) {
        error = "block align " + std::to_string(h.blockAlign) + " does not match " +
                std::to_string(h.channels) + " channels of " + std::to_string(h.bitsPerSample) + " bits";
        return false;
    }
    return true;
}

} // namespace

std::optional<WavHeader> WavHeader::parse(std::span<const std::uint8_t> bytes, std::string& error) {
    const std::size_t size = bytes.size();
    if (size < 12 || !isId(bytes.data(), "RIFF") || !isId(bytes.data() + 8, "WAVE")) {
        error = "not a RIFF/WAVE file";
        return std::nullopt;
    }

    WavHeader h;
    bool haveFormat = false;
    bool haveData = false;
    std::uint64_t declaredData = 0;
    // The RIFF size field is ignored: writers that stream often leave it wrong, and the chunks say
    // everything that is needed.
    std::uint64_t at = 12;
    // The 64-bit offset cannot wrap when a 32-bit chunk size is added, so an oversized chunk just
    // ends the loop.
    while (at + 8 <= size && !(haveFormat && haveData)) {
        const std::uint8_t* chunk = bytes.data() + at;
        const std::uint32_t chunkSize = u32(chunk + 4);
        const std::uint64_t body = at + 8;
        if (isId(chunk, "fmt ")) {
            if (body + chunkSize > size) {
                error = "fmt chunk cut short";
                return std::nullopt;
            }
            if (!readFormat(bytes.data() + body, chunkSize, h, error)) return std::nullopt;
            haveFormat = true;
        } else if (isId(chunk, "data")) {
            // Unlike the format chunk, the data chunk may run past the end of the file; its size
            // is cut down after the walk.
            h.dataOffset = static_cast<std::size_t>(body);
            declaredData = chunkSize;
            haveData = true;
        }
        // Chunks are padded to even length: a 5-byte body at 20 puts the next chunk at 26.
        at = body + chunkSize + (chunkSize & 1u);
    }
    if (!haveFormat) {
        error = "no fmt chunk";
        return std::nullopt;
    }
    if (!haveData) {
        error = "no data chunk";
        return std::nullopt;
    }

    // The loop condition keeps the data offset at or below size, so the subtraction cannot
    // underflow.
    const std::uint64_t present = std::min<std::uint64_t>(declaredData, size - h.dataOffset);
    h.truncated = present < declaredData;
    // Drops a trailing partial frame: 10 bytes at 4 per frame give 2 frames and 8 data bytes.
    h.frameCount = static_cast<std::int64_t>(present / static_cast<std::uint64_t>(h.blockAlign));
    h.dataBytes = static_cast<std::size_t>(h.frameCount) * static_cast<std::size_t>(h.blockAlign);
    return h;
}

} // namespace engine
