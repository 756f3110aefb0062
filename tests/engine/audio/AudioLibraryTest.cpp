// tests/engine/audio/AudioLibraryTest.cpp — clips by exact name, loaded once, with one error line for a bad
// one.
#include "engine/audio/AudioLibrary.hpp"
#include "engine/core/Log.hpp"
#include "tests/engine/audio/WavBytes.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace engine {
namespace {

// Exercises AudioLibrary against small asset folders built on disk. SetUp writes a mix of real
// clips and near misses, each test then makes its own library over that folder, and the captured
// log shows which calls spoke and how often. Names, clip data and log lines are checked together,
// because a failed lookup has to give both an empty clip and exactly one line. The two tests
// outside the fixture build their own surroundings: one needs Ogg files, the other a folder that
// does not exist.
class AudioLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        assets.write("Coin.wav", test::wavSeconds(0.35));
        // Three times 44100 frames at 44100 Hz is exactly 3 s, so the duration test can compare it
        // without a tolerance.
        assets.write("MS.wav", test::wavFile({1, 2, 44100, 16}, 44100 * 3));
        assets.write("Shout.WAV", test::wavSeconds(0.1)); // not ".wav": not a clip
        assets.write("notes.txt", {'h', 'i'});
        // A directory whose name ends in ".wav": the extension alone must not make it a clip.
        std::filesystem::create_directories(assets.root() / "audio" / "Folder.wav");
    }

    test::AssetFolder assets;
    LogCapture log;
};

TEST_F(AudioLibraryTest, ListsExactlyTheWavFilesByName) {
    const AudioLibrary library(assets.root());
    EXPECT_EQ(library.names(), (std::vector<std::string>{"Coin", "MS"}));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(AudioLibraryTest, FindsAClipOnlyByItsExactName) {
    const AudioLibrary library(assets.root());
    struct Case {
        const char* name;
        bool found;
    };
    // Every name differs, so a miss already reported for one case cannot silence the line expected
    // from the next.
    const Case cases[] = {
        {"Coin", true},           {"coin", false},  {"COIN", false},   {"Coin.wav", false}, {" Coin", false},
        {"../audio/Coin", false}, {"Shout", false}, {"Folder", false}, {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lines pile up over the loop; without this the count below would include earlier misses.
        log.clear();
        const AudioClip clip = library.clip(c.name);
        EXPECT_EQ(!clip.empty(), c.found);
        EXPECT_EQ(library.has(c.name), c.found);
        // A miss goes through both clip() and has() but leaves one line.
        EXPECT_EQ(log.lines().size(), c.found ? 0u : 1u);
    }
}

TEST_F(AudioLibraryTest, KnowsEachClipsDurationFromItsHeader) {
    const AudioLibrary library(assets.root());
    const AudioClip coin = library.clip("Coin");
    EXPECT_EQ(coin.name(), "Coin");
    // 0.35 s at 22050 Hz is 7717.5 frames, which no file can hold, so the length may be off by up
    // to one frame.
    EXPECT_NEAR(coin.duration(), 0.35, 1.0 / 22050);
    EXPECT_EQ(coin.data()->sampleRate, 22050);
    EXPECT_EQ(coin.data()->channels, 1);
    const AudioClip music = library.clip("MS");
    EXPECT_DOUBLE_EQ(music.duration(), 3.0);
    EXPECT_EQ(music.data()->channels, 2);
}

TEST_F(AudioLibraryTest, AMissingClipGivesOneErrorLineAndTheEmptyClip) {
    const AudioLibrary library(assets.root());
    const AudioClip clip = library.clip("coin");
    EXPECT_TRUE(clip.empty());
    EXPECT_EQ(clip.name(), "");
    EXPECT_EQ(clip.duration(), 0.0);
    ASSERT_EQ(log.lines().size(), 1u);
    // rfind with position 0 can match only at the start, so this checks a prefix.
    EXPECT_EQ(log.lines()[0].rfind("engine: error: audio: ", 0), 0u) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("\"coin\""), std::string::npos) << log.lines()[0];

    // Asked again (a source that plays it every frame), it stays empty and says nothing more.
    EXPECT_TRUE(library.clip("coin").empty());
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(AudioLibraryTest, AnUnreadableClipGivesOneErrorLineWithTheReason) {
    // The RIFF tag is right but the form type reads JUNK where WAVE belongs, so parsing fails
    // after the first check.
    assets.write("Broken.wav", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'J', 'U', 'N', 'K'});
    const AudioLibrary library(assets.root());
    // has() answers from the name, so it is true even for a file whose contents cannot be read.
    EXPECT_TRUE(library.has("Broken"));
    EXPECT_TRUE(library.clip("Broken").empty());
    EXPECT_TRUE(library.clip("Broken").empty());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("engine: error: audio: clip \"Broken\" cannot be read: ", 0), 0u)
        << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("not a RIFF/WAVE file"), std::string::npos) << log.lines()[0];
    // A failed read is remembered for the log, yet does not count as a loaded clip.
    EXPECT_TRUE(library.loaded().empty());
}

TEST_F(AudioLibraryTest, ACutShortClipLoadsWithOneWarningAndTheDurationItHas) {
    test::Chunk data = test::dataChunk({}, 2205);
    // The header promises 88200 bytes while only 2205 frames follow; at 22050 Hz those last 0.1 s,
    // the duration expected below.
    data.declaredSize = 22050 * 2 * 2;
    assets.write("Cut.wav", test::riffWave({test::fmtChunk({}), data}));
    const AudioLibrary library(assets.root());
    const AudioClip clip = library.clip("Cut");
    ASSERT_FALSE(clip.empty());
    EXPECT_DOUBLE_EQ(clip.duration(), 0.1);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("engine: warning: audio: clip \"Cut\" is cut short", 0), 0u)
        << log.lines()[0];
}

TEST_F(AudioLibraryTest, LoadsEachClipOnce) {
    const AudioLibrary library(assets.root());
    const AudioClip first = library.clip("Coin");
    assets.write("Coin.wav", test::wavSeconds(2.0)); // the file changes under a running game
    const AudioClip again = library.clip("Coin");
    EXPECT_EQ(first, again);
    // The same data pointer shows that the second call shared the first load instead of reading an
    // equal copy.
    EXPECT_EQ(first.data(), again.data());
    EXPECT_NEAR(again.duration(), 0.35, 1.0 / 22050);
    ASSERT_EQ(library.loaded().size(), 1u);
    EXPECT_EQ(library.loaded()[0], first);
}

// Ogg Vorbis clips are listed beside WAV ones and streamed; a name with both files is its WAV clip.
TEST(AudioLibrary, OggVorbisClipsAreListedStreamedAndLoseToAWavOfTheSameName) {
    std::ifstream in(std::string(VILLAGE_ASSET_ROOT) + "/audio/MS.ogg", std::ios::binary);
    const test::Bytes vorbis(std::istreambuf_iterator<char>(in), {});
    ASSERT_FALSE(vorbis.empty());
    test::AssetFolder assets;
    assets.write("Music.ogg", vorbis);
    assets.write("Both.ogg", vorbis);
    assets.write("Both.wav", test::wavSeconds(0.5));
    // The first 200 bytes only, so the stream breaks off early.
    assets.write("Broken.ogg", test::Bytes(vorbis.begin(), vorbis.begin() + 200));
    LogCapture log;
    const AudioLibrary library(assets.root());
    EXPECT_EQ(library.names(), (std::vector<std::string>{"Both", "Broken", "Music"}));

    const AudioClip music = library.clip("Music");
    ASSERT_FALSE(music.empty());
    EXPECT_TRUE(music.data()->streamed);
    EXPECT_DOUBLE_EQ(music.duration(), 24.0);
    const AudioClip both = library.clip("Both");
    ASSERT_FALSE(both.empty());
    EXPECT_FALSE(both.data()->streamed);
    // Half a second, not the 24 s of the Ogg file, proves which of the two was used.
    EXPECT_NEAR(both.duration(), 0.5, 1.0 / 22050);
    // Broken is already listed here, but listing reports nothing; its line comes when the clip is
    // asked for.
    EXPECT_TRUE(log.lines().empty());

    EXPECT_TRUE(library.clip("Broken").empty());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("Broken.ogg"), std::string::npos) << log.lines()[0];
}

TEST(AudioLibrary, AMissingClipFolderNamesTheFolderForEachClipAsked) {
    LogCapture log;
    const AudioLibrary library("/nonexistent/village/assets");
    EXPECT_TRUE(library.names().empty());
    // Making the library and listing its names stay silent without a folder; only asking for a
    // clip reports it.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(library.clip("Coin").empty());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("engine: error: audio: no clip \"Coin\": the clip folder "
                                   "/nonexistent/village/assets/audio cannot be listed",
                                   0),
              0u)
        << log.lines()[0];
}

} // namespace
} // namespace engine
