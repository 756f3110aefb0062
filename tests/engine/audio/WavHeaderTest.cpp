// tests/engine/audio/WavHeaderTest.cpp — which WAV files are read, what their headers say, and why others are
// refused.
#include "engine/audio/WavHeader.hpp"
#include "tests/engine/audio/WavBytes.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

using test::Bytes;
using test::Chunk;
using test::WavFormat;

// One file to build and what its header must say. The expected tag is listed apart from the format
// because an extensible file carries 0xFFFE in front, and the parser must report the tag wrapped
// inside it.
struct GoodCase {
    const char* what;
    WavFormat format;
    std::int64_t frames;
    int expectedTag;
    double expectedSeconds;
};

TEST(WavHeader, ReadsEveryPlayableEncodingAndItsDuration) {
    // The 8-bit row has 4001 one-byte frames, an odd length that gets a pad byte in the file;
    // counting the pad would give 4002 frames. The row without samples is valid and lasts 0 s.
    const GoodCase cases[] = {
        {"16-bit mono", {1, 1, 22050, 16}, 7718, WavHeader::pcm, 7718.0 / 22050},
        {"16-bit stereo", {1, 2, 44100, 16}, 44100, WavHeader::pcm, 1.0},
        {"8-bit", {1, 1, 8000, 8}, 4001, WavHeader::pcm, 4001.0 / 8000},
        {"24-bit", {1, 2, 48000, 24}, 12000, WavHeader::pcm, 0.25},
        {"32-bit float", {3, 2, 48000, 32}, 96000, WavHeader::ieeeFloat, 2.0},
        {"extensible PCM", {1, 6, 48000, 16, true}, 24000, WavHeader::pcm, 0.5},
        {"extensible float", {3, 1, 96000, 64, true}, 9600, WavHeader::ieeeFloat, 0.1},
        {"no samples", {1, 1, 22050, 16}, 0, WavHeader::pcm, 0.0},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const Bytes bytes = test::wavFile(c.format, c.frames);
        const auto h = WavHeader::parse(bytes, error);
        ASSERT_TRUE(h) << error;
        EXPECT_EQ(h->formatTag, c.expectedTag);
        EXPECT_EQ(h->channels, c.format.channels);
        EXPECT_EQ(h->sampleRate, c.format.sampleRate);
        EXPECT_EQ(h->bitsPerSample, c.format.bits);
        EXPECT_EQ(h->frameCount, c.frames);
        EXPECT_DOUBLE_EQ(h->durationSeconds(), c.expectedSeconds);
        EXPECT_FALSE(h->truncated);
    }
}

TEST(WavHeader, FindsChunksInAnyOrderPastOddSizedOnes) {
    const WavFormat f;
    // A 3-byte chunk carries a pad byte; reading it as 3 bytes long would misplace every later chunk.
    const Bytes bytes =
        test::riffWave({Chunk{"LIST", {1, 2, 3}, {}}, test::dataChunk(f, 100), test::fmtChunk(f)});
    std::string error;
    const auto h = WavHeader::parse(bytes, error);
    ASSERT_TRUE(h) << error;
    // The data chunk comes before fmt here, so its 200 bytes can become 100 frames only once the
    // later fmt chunk has given the 2-byte frame size.
    EXPECT_EQ(h->frameCount, 100);
    EXPECT_EQ(h->dataOffset, 12u + 8u + 4u + 8u); // RIFF header, LIST chunk with its pad, data header
}

TEST(WavHeader, ACutShortFileKeepsTheWholeFramesItHolds) {
    const WavFormat stereo{1, 2, 22050, 16};
    // Stereo 16-bit takes 4 bytes a frame, so this is 4000 bytes. Less the two cut off below, 3998
    // remain: 999 whole frames and half of another.
    Chunk data = test::dataChunk(stereo, 1000);
    data.declaredSize = 4 * 22050;          // claims a second, holds 1000 frames
    data.body.resize(data.body.size() - 2); // and ends in the middle of a frame
    std::string error;
    const auto h = WavHeader::parse(test::riffWave({test::fmtChunk(stereo), data}), error);
    ASSERT_TRUE(h) << error;
    EXPECT_TRUE(h->truncated);
    EXPECT_EQ(h->frameCount, 999);
    // The byte count is trimmed to whole frames too, 3996 and not the 3998 present, so a reader
    // never gets part of a frame.
    EXPECT_EQ(h->dataBytes, 999u * 4u);
}

// A file that must be refused, with a piece of text that the error has to contain; the full
// message may say more.
struct BadCase {
    const char* what;
    Bytes bytes;
    const char* reason;
};

TEST(WavHeader, RefusesWhatNoBackendCanPlayWithItsReason) {
    const WavFormat f;
    // Each reason is checked by its text, so a row must fail for its own fault. The rows with no
    // channels and with 12 bits therefore state a block align of 2, where the computed value would
    // be 0 or 1. The cut-off fmt chunk declares 40 bytes but holds 16. In the last row 16-bit
    // stereo needs a block align of 4 and the file says 2.
    const BadCase cases[] = {
        {"empty file", {}, "not a RIFF/WAVE file"},
        {"big-endian RIFX", test::riffWave({test::fmtChunk(f), test::dataChunk(f, 10)}, "RIFX"),
         "not a RIFF/WAVE file"},
        {"not WAVE", test::riffWave({test::fmtChunk(f)}, "RIFF", "AVI "), "not a RIFF/WAVE file"},
        {"no fmt", test::riffWave({test::dataChunk(f, 10)}), "no fmt chunk"},
        {"no data", test::riffWave({test::fmtChunk(f)}), "no data chunk"},
        {"fmt too short", test::riffWave({Chunk{"fmt ", Bytes(14, 0), {}}, test::dataChunk(f, 10)}),
         "fmt chunk too short"},
        {"fmt cut off", test::riffWave({Chunk{"fmt ", Bytes(16, 0), 40}}), "fmt chunk cut short"},
        {"ADPCM", test::wavFile({2, 1, 22050, 4}, 10), "unsupported encoding (format tag 2)"},
        {"extensible ADPCM", test::wavFile({2, 1, 22050, 16, true}, 10),
         "unsupported encoding (format tag 2)"},
        {"no channels", test::wavFile({1, 0, 22050, 16, false, 2}, 10), "unsupported channel count 0"},
        {"nine channels", test::wavFile({1, 9, 22050, 16}, 10), "unsupported channel count 9"},
        {"no sample rate", test::wavFile({1, 1, 0, 16}, 10), "unsupported sample rate 0"},
        {"12-bit PCM", test::wavFile({1, 1, 22050, 12, false, 2}, 10), "unsupported sample size 12 bits"},
        {"16-bit float", test::wavFile({3, 1, 22050, 16}, 10), "unsupported sample size 16 bits"},
        {"wrong block align", test::wavFile({1, 2, 22050, 16, false, 2}, 10), "block align 2 does not match"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        // A refusal is an empty result with the reason left in the error string, which is fresh
        // for each row so no earlier text can match.
        EXPECT_FALSE(WavHeader::parse(c.bytes, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

} // namespace
} // namespace engine
