// tests/kit/camera/CameraShakeTest.cpp — a shake dies down in game time, is capped, and draws only from
// the stream it is given.
#include "kit/camera/CameraShake.hpp"

#include <gtest/gtest.h>

#include "engine/core/Random.hpp"

namespace {

constexpr float frame = 1.0f / 60.0f;

TEST(CameraShake, DiesDownInGameTimeAndHoldsWhileTimeStands) {
    engine::Random random(7);
    kit::CameraShake shake;
    EXPECT_EQ(shake.step(frame, random).length(), 0.0f); // never kicked: still
    shake.kick(0.4f);
    float largest = 0;
    for (int i = 0; i < 10; ++i) largest = std::max(largest, shake.step(frame, random).length());
    EXPECT_GT(largest, 0.05f);
    EXPECT_LE(largest, 0.4f * 1.3f); // within the amplitude on each axis
    const float before = shake.amplitude();
    EXPECT_EQ(shake.step(0.0f, random).length(), 0.0f); // paused: no offset, no decay
    EXPECT_EQ(shake.amplitude(), before);
    for (int i = 0; i < 120; ++i) shake.step(frame, random); // two seconds at decay 5
    EXPECT_EQ(shake.step(frame, random).length(), 0.0f);
    EXPECT_EQ(shake.amplitude(), 0.0f);
}

TEST(CameraShake, KicksPileUpOnlyToTheCapAndNonsenseKicksNothing) {
    const struct {
        float kicks[3];
        float amplitude;
    } cases[] = {
        {{0.1f, 0.2f, 0.0f}, 0.3f},
        {{0.5f, 0.5f, 0.5f}, 0.6f}, // maxAmplitude
        {{-1.0f, 0.0f, 0.0f}, 0.0f},
        {{__builtin_nanf(""), 0.2f, 0.0f}, 0.2f},
    };
    for (const auto& c : cases) {
        kit::CameraShake shake;
        for (float k : c.kicks) shake.kick(k);
        EXPECT_FLOAT_EQ(shake.amplitude(), c.amplitude) << c.kicks[0];
    }
}

TEST(CameraShake, DrawsFromTheStreamItIsGivenAndFromNothingOnceSettled) {
    engine::Random given(3);
    engine::Random same(3);
    kit::CameraShake shake;
    shake.kick(0.3f);
    shake.step(frame, given);
    for (int i = 0; i < 3; ++i) same.rangeFloat(-1, 1);
    EXPECT_EQ(given.next(), same.next()); // three numbers a shaken frame
    kit::CameraShake still;
    engine::Random untouched(3);
    engine::Random reference(3);
    still.step(frame, untouched);
    EXPECT_EQ(untouched.next(), reference.next());
}

} // namespace
