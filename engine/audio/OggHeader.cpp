// engine/audio/OggHeader.cpp — Ogg page walk and the Vorbis identification header.
#include "engine/audio/OggHeader.hpp"

#include <cstring>

namespace engine {

namespace {

// Steps from page to page through the whole span, using the lengths each page header gives,
// without decoding any audio. The first page has to open the stream and supplies channels and
// rate; later ones must carry the same serial number and may replace the frame count. The walk
// succeeds only when the bytes run out right after a page flagged as the last.
constexpr std::size_t pageHeaderBytes = 27; // up to and with the segment count
constexpr std::uint8_t firstPage = 0x02;
constexpr std::uint8_t lastPage = 0x04;

// Starts at the highest byte and shifts it up, so 44 AC 00 00 gives 44100 whatever the host's byte
// order. Callers check the length first; at most 8 bytes fit the result.
std::uint64_t le(const std::uint8_t* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

} // namespace

std::optional<OggHeader> OggHeader::parse(std::span<const std::uint8_t> bytes, std::string& error) {
    OggHeader h;
    if (bytes.empty()) {
        error = "not an Ogg file";
        return std::nullopt;
    }
    std::size_t at = 0;
    std::uint32_t serial = 0;
    bool ended = false;
    for (int page = 0; at < bytes.size(); ++page) {
        if (ended) {
            error = "data after the stream's last page (chained streams are not supported)";
            return std::nullopt;
        }
        const std::uint8_t* p = bytes.data() + at;
        // The loop keeps at below the size, so the subtraction cannot wrap. The length test comes
        // first because memcmp and the fixed header fields need those bytes.
        if (bytes.size() - at < pageHeaderBytes || std::memcmp(p, "OggS", 4) != 0) {
            error = page == 0 ? "not an Ogg file" : "a broken Ogg page at byte " + std::to_string(at);
            return std::nullopt;
        }
        const std::size_t segments = p[26];
        if (bytes.size() - at < pageHeaderBytes + segments) {
            error = "cut short inside a page header";
            return std::nullopt;
        }
        std::size_t body = 0;
        // The segment table adds up to the body length: entries 255, 255 and 10 make 520 bytes,
        // and a page of 27 + 3 + 520 = 550.
        for (std::size_t i = 0; i < segments; ++i) body += p[pageHeaderBytes + i];
        const std::size_t size = pageHeaderBytes + segments + body;
        if (bytes.size() - at < size) {
            error = "cut short inside a page";
            return std::nullopt;
        }
        const std::uint8_t type = p[5];
        const auto pageSerial = static_cast<std::uint32_t>(le(p + 14, 4));
        const std::uint8_t* data = p + pageHeaderBytes + segments;
        // The body needs 16 bytes because the rate, the furthest field read, ends at data[15].
        if (page == 0) {
            // Packet type 1, "vorbis", version 0, channels, rate.
            if (!(type & firstPage) || body < 16 || data[0] != 1 || std::memcmp(data + 1, "vorbis", 6) != 0) {
                error = "not an Ogg Vorbis stream";
                return std::nullopt;
            }
            serial = pageSerial;
            h.channels = data[11];
            h.sampleRate = static_cast<int>(le(data + 12, 4));
            // A rate too large for int turns negative in the cast and is refused here too.
            if (le(data + 7, 4) != 0 || h.channels < 1 || h.sampleRate < 1) {
                error = "an unsupported Vorbis header";
                return std::nullopt;
            }
        } else if (pageSerial != serial) {
            error = "more than one logical stream";
            return std::nullopt;
        }
        const auto granule = static_cast<std::int64_t>(le(p + 6, 8));
        if (granule >= 0) h.frameCount = granule; // -1: no packet ends on this page
        ended = (type & lastPage) != 0;
        at += size;
    }
    if (!ended) {
        error = "cut short: the stream's last page is missing";
        return std::nullopt;
    }
    return h;
}

} // namespace engine
