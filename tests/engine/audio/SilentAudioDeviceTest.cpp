// tests/engine/audio/SilentAudioDeviceTest.cpp — the headless device's record and its simulated playing time.
#include "engine/audio/SilentAudioDevice.hpp"
#include "engine/audio/AudioLibrary.hpp"
#include "engine/core/Log.hpp"
#include "tests/engine/audio/WavBytes.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace engine {
namespace {

// Drives the silent device through simulated frames and checks what it recorded and where each
// source stands. The fixture writes three small clips to a temporary folder, a library loads them
// by name, and a test plays them on sources it creates. Nothing here waits on a real clock:
// playing time moves when a test calls update, mostly through run, so outcomes depend on frame
// counts. Record entries keep the values a play began with, while source() shows the present
// state, and many tests compare the two.
constexpr double frame = 1.0 / 60.0;

class SilentAudioDeviceTest : public ::testing::Test {
protected:
    // The clips exist on disk before the library is given their folder, whenever it reads them. At
    // 22050 Hz, half a second is 11025 samples, a tenth is 2205, and the last file has a data
    // chunk with no samples.
    SilentAudioDeviceTest() {
        assets.write("Half.wav", test::wavSeconds(0.5));
        assets.write("Blip.wav", test::wavSeconds(0.1));
        assets.write("Nothing.wav", test::wavSeconds(0.0));
        library = std::make_unique<AudioLibrary>(assets.root());
    }

    // Time builds up by repeated addition of 1/60, so sums carry rounding error; positions after
    // several steps are therefore compared with a tolerance.
    void run(int frames) {
        for (int i = 0; i < frames; ++i) device.update(frame);
    }

    // Members are destroyed in reverse order, so the device and the library are gone before the
    // folder is deleted.
    test::AssetFolder assets;
    std::unique_ptr<AudioLibrary> library;
    SilentAudioDevice device;
};

TEST_F(SilentAudioDeviceTest, RecordsEveryPlayInOrderWithItsFrameTime) {
    const SourceId music = device.createSource();
    const SourceId sfx = device.createSource();
    device.play(music, library->clip("Half"), 0.4f, true);
    run(3);
    // Three frames have passed, so this entry carries frame 3 and time 0.05 s. The next play
    // replaces it on the same source at once, yet both stay in the record.
    device.play(sfx, library->clip("Blip"), 1.0f, false);
    device.play(sfx, library->clip("Half"), 2.0f, false); // volumes come clamped

    const auto& plays = device.plays();
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].clip, "Half");
    EXPECT_EQ(plays[0].source, music);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.4f);
    EXPECT_TRUE(plays[0].loop);
    EXPECT_EQ(plays[0].frame, 0u);
    EXPECT_EQ(plays[0].time, 0.0);
    EXPECT_EQ(plays[1].clip, "Blip");
    EXPECT_EQ(plays[1].source, sfx);
    EXPECT_FALSE(plays[1].loop);
    EXPECT_EQ(plays[1].frame, 3u);
    EXPECT_DOUBLE_EQ(plays[1].time, 3 * frame);
    EXPECT_EQ(plays[2].clip, "Half");
    EXPECT_FLOAT_EQ(plays[2].volume, 1.0f);
}

TEST_F(SilentAudioDeviceTest, AClipAtAPitchPlaysThatManyTimesFasterAndThePitchHoldsAcrossPlays) {
    const SourceId s = device.createSource();
    device.setPitch(s, 2.0f);
    device.play(s, library->clip("Half"), 1.0f, false);
    // 14 frames at twice the rate reach about 0.467 s of the 0.5 s clip.
    run(14);
    EXPECT_TRUE(device.isPlaying(s));
    EXPECT_NEAR(device.source(s)->position, 14 * frame * 2.0, 1e-9);
    run(1); // 15 frames of 1/60 s at twice the rate: the half second is over
    EXPECT_FALSE(device.isPlaying(s));
    // No pitch is set before this second play, which shows that a finished clip does not reset the
    // source's pitch.
    device.play(s, library->clip("Half"), 1.0f, true);
    device.setPitch(s, 0.5f); // in the middle of a play, at once
    run(6);
    EXPECT_NEAR(device.source(s)->position, 6 * frame * 0.5, 1e-9);
    ASSERT_EQ(device.plays().size(), 2u);
    EXPECT_FLOAT_EQ(device.plays()[0].pitch, 2.0f);
    EXPECT_FLOAT_EQ(device.plays()[1].pitch, 2.0f); // the pitch the play began at
    EXPECT_FLOAT_EQ(device.source(s)->pitch, 0.5f);
    EXPECT_FLOAT_EQ(device.source(device.createSource())->pitch, 1.0f);
}

// Zero and negative pitches rise to the minimum, so a clip can't stand still or run backwards. NaN
// needs its own case, because comparisons with it are false and an ordinary clamp would let it
// through.
TEST(ClampPitch, KeepsAPitchWithinItsRangeAndReadsNaNAsTheRecordedPitch) {
    const struct {
        float in, out;
    } cases[] = {{1.0f, 1.0f},       {1.7f, 1.7f},          {0.0f, minPitch},    {-2.0f, minPitch},
                 {100.0f, maxPitch}, {std::nanf(""), 1.0f}, {INFINITY, maxPitch}};
    for (auto c : cases) EXPECT_FLOAT_EQ(clampPitch(c.in), c.out) << c.in;
}

TEST_F(SilentAudioDeviceTest, MarkedPlaysAreSkippedWhenLookingForTheNextOne) {
    const SourceId s = device.createSource();
    device.play(s, library->clip("Blip"), 1.0f, false);
    device.play(s, library->clip("Half"), 1.0f, false);
    device.play(s, library->clip("Blip"), 1.0f, false);
    ASSERT_EQ(device.firstUnmarked("Blip"), 0u);
    device.mark(0);
    EXPECT_TRUE(device.plays()[0].marked);
    ASSERT_EQ(device.firstUnmarked("Blip"), 2u);
    device.mark(2);
    // An exhausted search gives an empty result, distinct from index 0, which is a valid find.
    // Marking hides an entry from the search but leaves it in the record, so indices don't shift.
    EXPECT_FALSE(device.firstUnmarked("Blip"));
    EXPECT_EQ(device.firstUnmarked("Half"), 1u);
    EXPECT_FALSE(device.firstUnmarked("blip"));
}

TEST_F(SilentAudioDeviceTest, AClipPlaysForItsDurationExactly) {
    const SourceId s = device.createSource();
    device.play(s, library->clip("Half"), 1.0f, false);
    EXPECT_TRUE(device.isPlaying(s));
    run(29); // 29/60 s: a sixtieth short of the clip's end
    EXPECT_TRUE(device.isPlaying(s));
    run(1); // thirty steps of 1/60 s make 0.5 s, rounding error and all
    EXPECT_FALSE(device.isPlaying(s));
    // The position remains readable after the end and rests at the clip's length.
    EXPECT_DOUBLE_EQ(device.source(s)->position, 0.5);
}

TEST_F(SilentAudioDeviceTest, AClipOfNoLengthEndsAtTheFirstUpdate) {
    const SourceId s = device.createSource();
    device.play(s, library->clip("Nothing"), 1.0f, false);
    EXPECT_TRUE(device.isPlaying(s));
    // Even a step of zero ends the clip: the end is decided in update, not in play.
    device.update(0.0);
    EXPECT_FALSE(device.isPlaying(s));
}

TEST_F(SilentAudioDeviceTest, PlayingAgainRestartsFromTheBeginning) {
    const SourceId s = device.createSource();
    device.play(s, library->clip("Half"), 1.0f, false);
    // 24 frames leave 0.1 s to go. Without a restart the clip would end 6 frames into the next
    // run, well before the 29 checked.
    run(24);
    device.play(s, library->clip("Half"), 1.0f, false);
    run(29);
    EXPECT_TRUE(device.isPlaying(s));
    run(1);
    EXPECT_FALSE(device.isPlaying(s));
}

TEST_F(SilentAudioDeviceTest, TheGlobalPauseHoldsTimeAndStillCountsAsPlaying) {
    const SourceId early = device.createSource();
    const SourceId late = device.createSource();
    device.play(early, library->clip("Half"), 1.0f, false);
    run(15);
    device.setPaused(true);
    EXPECT_TRUE(device.paused());
    device.play(late, library->clip("Blip"), 1.0f, false); // started during the pause: held at its start
    run(600);
    EXPECT_TRUE(device.isPlaying(early));
    EXPECT_TRUE(device.isPlaying(late));
    EXPECT_DOUBLE_EQ(device.source(early)->position, 15 * frame);
    EXPECT_EQ(device.source(late)->position, 0.0);
    EXPECT_NEAR(device.time(), 615 * frame, 1e-9); // the device's clock is unscaled time: it runs on

    device.setPaused(false);
    // The late clip needs its full 6 frames (0.1 s) from here. The early one had played 15 of its
    // 30, so it ends after these 6 and the 9 that follow.
    run(6);
    EXPECT_FALSE(device.isPlaying(late));
    EXPECT_TRUE(device.isPlaying(early));
    run(9);
    EXPECT_FALSE(device.isPlaying(early));
}

TEST_F(SilentAudioDeviceTest, ALoopingClipPlaysUntilStopped) {
    const SourceId s = device.createSource();
    device.play(s, library->clip("Half"), 1.0f, true);
    // 607 frames are 20 rounds of 30 plus 7, so the position wraps and keeps the remainder.
    run(60 * 10 + 7);
    EXPECT_TRUE(device.isPlaying(s));
    EXPECT_NEAR(device.source(s)->position, 7 * frame, 1e-9);
    device.stop(s);
    EXPECT_FALSE(device.isPlaying(s));
    EXPECT_EQ(device.plays().size(), 1u); // a loop is one play, however often it comes round
}

TEST_F(SilentAudioDeviceTest, TheEmptyClipStopsTheSourceAndIsNotRecorded) {
    // The capture must exist before the missing clip is looked up, or its error line would not be
    // counted.
    LogCapture log;
    const SourceId s = device.createSource();
    device.play(s, library->clip("Half"), 1.0f, true);
    device.play(s, library->clip("Missing"), 1.0f, true);
    EXPECT_FALSE(device.isPlaying(s));
    EXPECT_EQ(device.plays().size(), 1u);
    EXPECT_EQ(log.lines().size(), 1u); // the lookup's error line, nothing from the device
}

TEST_F(SilentAudioDeviceTest, VolumesAreClampedToTheClipsOwnLevel) {
    const SourceId s = device.createSource();
    struct Case {
        float given;
        float kept;
    };
    const Case cases[] = {{0.5f, 0.5f}, {1.5f, 1.0f}, {-0.2f, 0.0f}, {std::nanf(""), 0.0f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        // Checked before play is called, since play also sets a volume and could hide a setter
        // that doesn't clamp. NaN becomes silence.
        device.setVolume(s, c.given);
        EXPECT_EQ(device.source(s)->volume, c.kept);
        device.play(s, library->clip("Blip"), c.given, false);
        EXPECT_EQ(device.plays().back().volume, c.kept);
    }
}

TEST_F(SilentAudioDeviceTest, ADestroyedSourcesIdStaysDeadWhenItsSlotIsReused) {
    const SourceId old = device.createSource();
    device.play(old, library->clip("Half"), 1.0f, true);
    device.destroySource(old);
    EXPECT_FALSE(device.isPlaying(old));
    EXPECT_FALSE(device.source(old));

    const SourceId fresh = device.createSource();
    // The slot number alone can't tell the two sources apart, so the ids must differ in something
    // else.
    EXPECT_EQ(fresh.slot, old.slot);
    EXPECT_NE(fresh, old);
    device.play(old, library->clip("Half"), 1.0f, true); // a stale id reaches nothing
    device.stop(old);
    device.destroySource(old);
    EXPECT_FALSE(device.isPlaying(fresh));
    // The stale id is tried first against an idle successor, which it must not start, then against
    // a playing one, which it must not stop or destroy.
    device.play(fresh, library->clip("Blip"), 1.0f, false);
    device.stop(old);
    device.destroySource(old);
    EXPECT_TRUE(device.isPlaying(fresh));
    // One play on the old source while it lived and one on the new: the stale play left no entry.
    EXPECT_EQ(device.plays().size(), 2u);
    EXPECT_FALSE(device.isPlaying(SourceId{}));
}

} // namespace
} // namespace engine
