// tests/engine/tween/EasingTest.cpp — every curve's exact endpoints, known midpoints, names.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Easing.hpp"

namespace {

using engine::Easing;

// Pins down the easing curves: exact values at and beyond both ends, known values in between, the
// overshoot of the Back and Elastic curves, and the mapping between curves and names. This list
// drives the endpoint and name tests, so a curve left out of it gets neither check. The midpoint
// test has its own table.
constexpr Easing kAll[] = {
    Easing::Linear,   Easing::InSine,    Easing::OutSine,     Easing::InOutSine, Easing::InQuad,
    Easing::OutQuad,  Easing::InOutQuad, Easing::InCubic,     Easing::OutCubic,  Easing::InOutCubic,
    Easing::InBack,   Easing::OutBack,   Easing::InOutBack,   Easing::InElastic, Easing::OutElastic,
    Easing::InBounce, Easing::OutBounce, Easing::InOutBounce,
};

TEST(Easing, EveryCurveStartsAtExactlyZeroAndEndsAtExactlyOneClampingOutside) {
    for (Easing e : kAll) {
        SCOPED_TRACE(engine::easingName(e));
        EXPECT_EQ(engine::ease(e, 0.0f), 0.0f);
        EXPECT_EQ(engine::ease(e, 1.0f), 1.0f);
        EXPECT_EQ(engine::ease(e, -0.5f), 0.0f);
        EXPECT_EQ(engine::ease(e, 1.5f), 1.0f);
        // Close to the ends each curve is close to its end value (no jump at the endpoints).
        EXPECT_NEAR(engine::ease(e, 1e-4f), 0.0f, 0.01f);
        EXPECT_NEAR(engine::ease(e, 1.0f - 1e-4f), 1.0f, 0.01f);
    }
}

// The InOut curves join two half-size copies: InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, and at
// 0.75 it is 1 - 0.125 = 0.875. InBounce mirrors OutBounce: 1 - 0.765625 = 0.234375.
TEST(Easing, KnownMidpoints) {
    struct Case {
        Easing easing;
        float t;
        float value;
    } cases[] = {
        {Easing::Linear, 0.5f, 0.5f},         {Easing::InQuad, 0.5f, 0.25f},
        {Easing::OutQuad, 0.5f, 0.75f},       {Easing::InOutQuad, 0.25f, 0.125f},
        {Easing::InOutQuad, 0.75f, 0.875f},   {Easing::InCubic, 0.5f, 0.125f},
        {Easing::OutCubic, 0.5f, 0.875f},     {Easing::InOutSine, 0.5f, 0.5f},
        {Easing::OutSine, 0.5f, 0.70710678f}, {Easing::OutBounce, 0.5f, 0.765625f},
        {Easing::InBounce, 0.5f, 0.234375f},  {Easing::InOutBounce, 0.5f, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(engine::ease(c.easing, c.t), c.value, 1e-6f)
            << engine::easingName(c.easing) << " at " << c.t;
}

TEST(Easing, BackAndElasticLeaveTheUnitRange) {
    // Samples 0.01 to 0.99 and leaves out the ends. The true peak may fall between two samples,
    // hence the tolerance of 0.005 below.
    auto peak = [](Easing e) {
        float m = 0;
        for (int i = 1; i < 100; ++i) m = std::fmax(m, engine::ease(e, static_cast<float>(i) / 100.0f));
        return m;
    };
    auto trough = [](Easing e) {
        float m = 0;
        for (int i = 1; i < 100; ++i) m = std::fmin(m, engine::ease(e, static_cast<float>(i) / 100.0f));
        return m;
    };
    EXPECT_NEAR(peak(Easing::OutBack), 1.1f, 0.005f); // the 10 % overshoot
    EXPECT_GT(peak(Easing::OutElastic), 1.0f);
    EXPECT_LT(trough(Easing::InBack), -0.09f);
}

TEST(Easing, NamesRoundTripAndUnknownNamesAreRefused) {
    for (Easing e : kAll) {
        Easing back = Easing::Linear;
        ASSERT_TRUE(engine::easingFromName(engine::easingName(e), back));
        EXPECT_EQ(back, e);
    }
    // Starts from a value other than the first curve, so the last check shows that a refused name
    // leaves the output untouched.
    Easing out = Easing::OutBack;
    EXPECT_FALSE(engine::easingFromName("easeOutBack", out));
    EXPECT_EQ(out, Easing::OutBack);
}

} // namespace
