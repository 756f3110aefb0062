// tests/engine/audio/ShippedClipsTest.cpp — the game's committed clips load, last as long as meant, and do
// not clip.
#include "engine/audio/AudioLibrary.hpp"
#include "engine/audio/WavHeader.hpp"
#include "engine/core/Log.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

namespace engine {
namespace {

// The loudest sample of a 16-bit clip, in dBFS.
double peakDbfs(const AudioClipData& clip) {
    std::string error;
    // The result is used without a check: the caller has already asserted that the clip loaded and
    // has 16-bit samples.
    const auto h = WavHeader::parse(clip.fileBytes, error);
    int peak = 0;
    // Steps over two-byte samples of all channels alike; the bound i + 1 keeps an odd last byte
    // from being read as half a sample.
    for (std::size_t i = 0; i + 1 < h->dataBytes; i += 2) {
        // Low byte first. Bytes 0x00 0x80 combine to 0x8000, which the cast turns into -32768.
        const auto v = static_cast<std::int16_t>(clip.fileBytes[h->dataOffset + i] |
                                                 clip.fileBytes[h->dataOffset + i + 1] << 8);
        // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
        peak = std::max(peak, std::abs(int(v)));
    }
    // Full scale is 32768, so a peak of 16384 gives about -6 dBFS. Pure silence gives minus
    // infinity, which still passes a "below" check.
    return 20.0 * std::log10(peak / 32768.0);
}

TEST(ShippedClips, EveryClipTheGameNamesLoadsWithTheLengthItIsMadeFor) {
    struct Case {
        const char* name;
        double minSeconds;
        double maxSeconds;
    };
    const Case cases[] = {
        {"Coin", 0.3, 0.4},      {"MS", 20.0, 60.0},    {"Click", 0.04, 0.08}, {"BackClick", 0.04, 0.1},
        {"Confetti", 0.4, 0.6},  {"Pickup", 0.1, 0.25}, {"Shot", 0.2, 0.5},    {"Explosion", 0.7, 0.9},
        {"Engine", 2.0, 2.0},    {"Hurt", 0.25, 0.4},   {"Hit", 0.1, 0.2},     {"Death", 0.6, 0.9},
        {"LowHealth", 0.9, 1.3}, {"Crash", 0.4, 0.5},   {"Victory", 1.3, 1.5},
    };
    LogCapture log;
    const AudioLibrary library(VILLAGE_ASSET_ROOT);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AudioClip clip = library.clip(c.name);
        ASSERT_FALSE(clip.empty());
        EXPECT_GE(clip.duration(), c.minSeconds);
        EXPECT_LE(clip.duration(), c.maxSeconds);
        // The music streams (Ogg Vorbis): the clip tool checks its peak before it is encoded.
        EXPECT_EQ(clip.data()->streamed, std::string(c.name) == "MS");
        if (clip.data()->streamed) continue;
        ASSERT_EQ(clip.data()->bitsPerSample, 16);
        EXPECT_LT(peakDbfs(*clip.data()), -1.0);
    }
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
}

} // namespace
} // namespace engine
