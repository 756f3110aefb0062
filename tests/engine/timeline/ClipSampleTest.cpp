// tests/engine/timeline/ClipSampleTest.cpp — clip weights from the ease ramps, active ranges, held gaps.
#include <gtest/gtest.h>

#include "engine/timeline/TimelineAsset.hpp"

namespace {

using engine::ClipSample;
using engine::Extrapolation;
using engine::TimelineClip;
using engine::TimelineTrack;

TimelineClip clip(double start, double duration, double easeIn = 0, double easeOut = 0) {
    TimelineClip c;
    c.start = start;
    c.duration = duration;
    c.easeIn = easeIn;
    c.easeOut = easeOut;
    return c;
}

TEST(ClipWeight, RampsUpOverTheEaseInAndDownOverTheEaseOut) {
    TimelineClip eased = clip(1, 4, 1, 2);
    TimelineClip plain = clip(1, 4);
    struct Case {
        const TimelineClip* clip;
        double offset;
        float weight;
    } cases[] = {
        {&eased, -0.5, 0.0f}, {&eased, 0.0, 0.0f}, {&eased, 0.25, 0.25f}, {&eased, 1.0, 1.0f},
        {&eased, 2.0, 1.0f},  {&eased, 3.0, 0.5f}, {&eased, 3.5, 0.25f},  {&eased, 4.0, 0.0f},
        {&eased, 4.5, 0.0f},  {&plain, 0.0, 1.0f}, {&plain, 4.0, 1.0f},   {&plain, 4.01, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::clipWeight(*c.clip, c.offset), c.weight) << "offset " << c.offset;
}

TEST(ClipWeight, OverlappingRampsTakeTheLowerOne) {
    // Ease-in and ease-out each spanning the whole clip: a triangle peaking at the middle.
    TimelineClip c = clip(0, 2, 2, 2);
    EXPECT_EQ(engine::clipWeight(c, 0.5), 0.25f);
    EXPECT_EQ(engine::clipWeight(c, 1.0), 0.5f);
    EXPECT_EQ(engine::clipWeight(c, 1.5), 0.25f);
}

TEST(ClipSampleTest, ClipsThatMeetHandOverWithoutAMomentOfBoth) {
    TimelineTrack track;
    track.clips.push_back(clip(0, 1));
    track.clips.push_back(clip(1, 1));
    EXPECT_TRUE(engine::sampleClip(track, 0, 0.0, false).active);
    EXPECT_FALSE(engine::sampleClip(track, 0, 1.0, false).active);
    EXPECT_TRUE(engine::sampleClip(track, 1, 1.0, false).active);
    // The last moment of the timeline: only a director holding the end keeps the clip there.
    EXPECT_FALSE(engine::sampleClip(track, 1, 2.0, false).active);
    ClipSample held = engine::sampleClip(track, 1, 2.0, true);
    EXPECT_TRUE(held.active);
    EXPECT_EQ(held.localTime, 1.0);
}

TEST(ClipSampleTest, LocalTimeRunsAtTheClipSpeedFromItsClipIn) {
    TimelineTrack track;
    track.clips.push_back(clip(2, 4));
    track.clips[0].speed = 2;
    track.clips[0].clipIn = 0.5;
    EXPECT_EQ(engine::sampleClip(track, 0, 3.0, false).localTime, 2.5);
}

TEST(ClipSampleTest, HoldsFillTheGapsUpToTheNeighbouringClips) {
    TimelineTrack track;
    track.clips.push_back(clip(1, 1, 0, 0.5)); // eases out: its held end weighs 0
    track.clips.push_back(clip(4, 1));
    track.clips.push_back(clip(7, 1));
    track.clips[0].preExtrapolation = Extrapolation::Hold;
    track.clips[0].postExtrapolation = Extrapolation::Hold;
    track.clips[1].preExtrapolation = Extrapolation::Hold;
    track.clips[2].preExtrapolation = Extrapolation::Hold;

    ClipSample before = engine::sampleClip(track, 0, 0.5, false);
    EXPECT_TRUE(before.active);
    EXPECT_EQ(before.weight, 1.0f);
    EXPECT_EQ(before.localTime, 0.0);

    // Between the first and the second clip the first one's post-hold wins over the second's pre-hold.
    ClipSample after = engine::sampleClip(track, 0, 3.0, false);
    EXPECT_TRUE(after.active);
    EXPECT_EQ(after.weight, 0.0f);
    EXPECT_EQ(after.localTime, 1.0);
    EXPECT_FALSE(engine::sampleClip(track, 1, 3.0, false).active);

    // The second clip does not hold its end: the gap after it belongs to the third clip's pre-hold.
    EXPECT_FALSE(engine::sampleClip(track, 1, 6.0, false).active);
    EXPECT_TRUE(engine::sampleClip(track, 2, 6.0, false).active);
    EXPECT_FALSE(engine::sampleClip(track, 0, 6.0, false).active);
    EXPECT_FALSE(engine::sampleClip(track, 2, 9.0, false).active);
}

} // namespace
