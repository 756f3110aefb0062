// tests/engine/audio/OggHeaderTest.cpp — the length and format of the shipped music, and the streams
// refused.
#include "engine/audio/OggHeader.hpp"
#include "tests/engine/audio/WavBytes.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace engine {
namespace {

// The music as the clip tool writes it: 24 s of 22050 Hz mono.
test::Bytes shippedMusic() {
    std::ifstream in(std::string(VILLAGE_ASSET_ROOT) + "/audio/MS.ogg", std::ios::binary);
    return test::Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(OggHeader, ReadsTheExactLengthAndFormatOfAVorbisStream) {
    const test::Bytes music = shippedMusic();
    ASSERT_FALSE(music.empty());
    std::string why;
    const auto h = OggHeader::parse(music, why);
    ASSERT_TRUE(h) << why;
    EXPECT_EQ(h->channels, 1);
    EXPECT_EQ(h->sampleRate, 22050);
    EXPECT_EQ(h->frameCount, 24 * 22050);
    EXPECT_DOUBLE_EQ(h->durationSeconds(), 24.0);
}

TEST(OggHeader, RefusesWhatTheMixerWouldNotPlayToItsEnd) {
    const test::Bytes music = shippedMusic();
    ASSERT_GT(music.size(), 1000u);
    test::Bytes chained = music;
    chained.insert(chained.end(), music.begin(), music.end());
    test::Bytes notVorbis = music;
    notVorbis[28 + 1] = 'V'; // "vorbis" in the first packet, after the 27-byte header and 1 segment
    struct Case {
        const char* what;
        test::Bytes bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", {}, "not an Ogg file"},
        {"a WAV file", test::wavSeconds(0.1), "not an Ogg file"},
        {"another codec", notVorbis, "not an Ogg Vorbis stream"},
        {"cut inside a page", test::Bytes(music.begin(), music.end() - 100), "cut short inside a page"},
        {"two streams one after the other", chained, "data after the stream's last page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_FALSE(OggHeader::parse(c.bytes, why));
        EXPECT_TRUE(why.starts_with(c.reason)) << why;
    }
}

} // namespace
} // namespace engine
