// tests/engine/anim/AnimClipTest.cpp — where a clip stands in time and the pose it gives there.
#include <gtest/gtest.h>

#include "engine/anim/AnimClip.hpp"

namespace {

using engine::AnimClip;
using engine::JointKey;
using engine::JointPose;
using engine::JointTrack;
using engine::Vec3;

// A track that moves only the offset's y, so that a sampled pose reads as one number.
JointTrack heights(std::initializer_list<std::pair<double, float>> keys) {
    // Rotation stays at identity and x and z at zero, so y alone changes from key to key. The keys
    // go in as they are given, without sorting, so list them in increasing time.
    JointTrack t;
    t.joint = "Arm";
    for (auto [time, y] : keys) t.keys.push_back({time, JointPose{engine::Quat::identity(), Vec3{0, y, 0}}});
    return t;
}

// Gives a clip with exactly one track, which the tests reach as tracks[0]. The track is taken by
// value and moved in, so a caller's own copy is left as it was.
AnimClip clipOf(double duration, bool loop, JointTrack track) {
    AnimClip c;
    c.name = "test";
    c.duration = duration;
    c.loop = loop;
    c.tracks.push_back(std::move(track));
    return c;
}

struct SampleCase {
    const char* what;
    bool loop;
    double elapsed; // seconds since the clip started
    float y;        // the offset's y there
};

// Keys at 0.25 (y 0), 0.5 (y 4) and 0.75 (y 2) of a 1 s clip: the stretches before the first key and
// after the last are where a loop and a one-shot differ.
TEST(AnimClipSample, BetweenKeysStraightAndAtTheEndsByLoopOrHold) {
    // In a loop the last key at 0.75 and the first at 0.25 are joined across the end, a stretch of
    // 0.5 s from y 2 to y 0. So 0.875 is a quarter along it (1.5), 1.0 is half (1.0) and 0.125 is
    // three quarters (0.5). A one-shot has no such stretch: 0.1 gives the first key's 0 and 0.9
    // the last key's 2.
    const SampleCase cases[] = {
        {"on a key", false, 0.5, 4.0f},
        {"halfway between two keys", false, 0.375, 2.0f},
        {"a quarter of the way between two keys", true, 0.5625, 3.5f},
        {"a one-shot before its first key holds that key", false, 0.1, 0.0f},
        {"a one-shot after its last key holds that key", false, 0.9, 2.0f},
        {"a one-shot past its end holds its last pose", false, 7.0, 2.0f},
        {"a loop after its last key runs on into its first key", true, 0.875, 1.5f},
        {"a loop before its first key comes from its last key", true, 0.125, 0.5f},
        {"a loop wraps: one cycle and a bit is the bit", true, 1.375, 2.0f},
        {"a loop wraps many times over", true, 10.5, 4.0f},
        {"at exactly one cycle a loop is at its start", true, 1.0, 1.0f},
        {"before the start is the start", false, -1.0, 0.0f},
    };
    for (const SampleCase& c : cases) {
        AnimClip clip = clipOf(1.0, c.loop, heights({{0.25, 0.0f}, {0.5, 4.0f}, {0.75, 2.0f}}));
        // Two steps: localTime brings the elapsed seconds into the clip by wrapping or clamping,
        // then sample reads the pose there. With a loop, 1.375 becomes 0.375, halfway from y 0 to
        // y 4.
        const double t = clip.localTime(c.elapsed);
        EXPECT_NEAR(clip.sample(clip.tracks[0], t).offset.y, c.y, 1e-5f) << c.what;
    }
}

TEST(AnimClipSample, RotationsTurnAlongTheShorterArcBetweenKeys) {
    JointTrack t;
    t.joint = "Arm";
    t.keys.push_back({0.0, {engine::Quat::euler(0, 170, 0), {}}});
    t.keys.push_back({1.0, {engine::Quat::euler(0, -170, 0), {}}});
    AnimClip clip = clipOf(1.0, false, t);
    // Halfway between 170 and -170 degrees is 180 (20 degrees of turn), not 0 (340).
    const JointPose mid = clip.sample(clip.tracks[0], 0.5);
    EXPECT_NEAR(engine::angle(mid.rotation, engine::Quat::euler(0, 180, 0)), 0.0f, 0.1f);
}

TEST(AnimClipSample, OneKeyIsAHeldPose) {
    // With a single key, the times before it and after it have the same key on both sides, even
    // across the loop's end. The comparison is exact: no rounding may creep into a held pose.
    AnimClip clip = clipOf(2.0, true, heights({{0.5, 3.0f}}));
    for (double t : {0.0, 0.5, 1.9}) EXPECT_EQ(clip.sample(clip.tracks[0], t).offset.y, 3.0f);
}

TEST(AnimClipTime, ALoopWrapsAndAOneShotStopsAtItsEnd) {
    // The lone key is only there to fill the track; duration and loop decide everything here. 2.0
    // s is two cycles of 0.8 with 0.4 left over, while the one-shot stops at 0.8.
    AnimClip loop = clipOf(0.8, true, heights({{0, 0}}));
    AnimClip once = clipOf(0.8, false, heights({{0, 0}}));
    EXPECT_NEAR(loop.localTime(2.0), 0.4, 1e-9);
    EXPECT_FALSE(loop.finishedAt(100.0));
    EXPECT_DOUBLE_EQ(once.localTime(2.0), 0.8);
    EXPECT_FALSE(once.finishedAt(0.79));
    // The end itself counts as finished, and a loop never finishes, however long it has run.
    EXPECT_TRUE(once.finishedAt(0.8));
}

struct FadeCase {
    double elapsed;
    double fade;
    float weight;
};

TEST(CrossFadeWeight, RisesLinearlyOverTheFadeAndStaysAtOne) {
    // The weight is elapsed over fade, held between 0 and 1: 0.05 of 0.2 gives 0.25. A fade of
    // zero or less gives full weight at once, so the division must not be reached there.
    const FadeCase cases[] = {
        {0.0, 0.2, 0.0f}, {0.05, 0.2, 0.25f}, {0.1, 0.2, 0.5f}, {0.2, 0.2, 1.0f},
        {5.0, 0.2, 1.0f}, {-1.0, 0.2, 0.0f},  {0.0, 0.0, 1.0f}, {0.0, -1.0, 1.0f},
    };
    for (const FadeCase& c : cases)
        EXPECT_NEAR(engine::crossFadeWeight(c.elapsed, c.fade), c.weight, 1e-6f)
            << c.elapsed << " s into a fade of " << c.fade << " s";
}

TEST(JointPoseBlend, TheEndsAreTheirPosesExactly) {
    const JointPose a{engine::Quat::euler(10, 0, 0), {1, 2, 3}};
    const JointPose b{engine::Quat::euler(0, 40, 0), {-1, 0, 5}};
    // Exact equality at both ends: a finished blend must leave no rounding error in the pose.
    // Halfway, x is (1 - 1) / 2 = 0 and z is (3 + 5) / 2 = 4.
    EXPECT_EQ(engine::blend(a, b, 0.0f), a);
    EXPECT_EQ(engine::blend(a, b, 1.0f), b);
    const JointPose mid = engine::blend(a, b, 0.5f);
    EXPECT_NEAR(mid.offset.x, 0.0f, 1e-6f);
    EXPECT_NEAR(mid.offset.z, 4.0f, 1e-6f);
}

} // namespace
