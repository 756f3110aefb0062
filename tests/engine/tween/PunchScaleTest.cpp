// tests/engine/tween/PunchScaleTest.cpp — the punch curve, and punches that settle exactly on the start.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/tween/PunchScale.hpp"
#include "engine/tween/TweenTypes.hpp"

namespace {

using engine::Vec3;

TEST(PunchOffset, ReachesThePunchAtTheFirstPeakAndVanishesAtBothEnds) {
    Vec3 punch{0.2f, 0.4f, 0.0f};
    EXPECT_EQ(engine::punchOffset(punch, 0.0f, 10, 1.0f), Vec3());
    EXPECT_EQ(engine::punchOffset(punch, 1.0f, 10, 1.0f), Vec3());
    Vec3 peak = engine::punchOffset(punch, 1.0f / 40.0f, 10, 1.0f); // a quarter of the first of 10 swings
    EXPECT_NEAR(peak.x, 0.2f, 1e-6f);
    EXPECT_NEAR(peak.y, 0.4f, 1e-6f);
    // Later swings are smaller: the amplitude falls linearly to the end.
    Vec3 later = engine::punchOffset(punch, 0.525f, 10, 1.0f);
    EXPECT_GT(later.x, 0.0f);
    EXPECT_LT(later.x, 0.2f * 0.5f);
}

TEST(PunchOffset, ElasticityScalesOnlyTheSwingsBackPastTheStart) {
    Vec3 punch{1, 1, 1};
    float back = 3.0f / 40.0f; // the first trough of 10 swings
    float full = engine::punchOffset(punch, back, 10, 1.0f).x;
    EXPECT_LT(full, -0.9f);
    EXPECT_NEAR(engine::punchOffset(punch, back, 10, 0.5f).x, full * 0.5f, 1e-6f);
    float lowest = 0;
    for (int i = 1; i < 1000; ++i)
        lowest = std::min(lowest, engine::punchOffset(punch, i / 1000.0f, 10, 0.0f).x);
    EXPECT_EQ(lowest, 0.0f); // elasticity 0 never shrinks below the start
    EXPECT_EQ(engine::punchOffset(punch, 1.0f / 40.0f, 10, 0.0f),
              engine::punchOffset(punch, 1.0f / 40.0f, 10, 1.0f));
}

class PunchTest : public ::testing::Test {
protected:
    PunchTest() { engine::registerTweenTypes(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame();
    }
    engine::World world;
};

TEST_F(PunchTest, APunchSpringsOutAndSettlesExactlyOnTheStartScale) {
    engine::Object* coin = world.createObject("Coin");
    Vec3 start{0.7f, 1.3f, 0.9f}; // not exact in binary: the end must still be bit for bit
    coin->transform().setLocalScale(start);
    engine::PunchScale& p = engine::punchScale(*coin, {0.2f, 0.2f, 0.2f}, 1.0f, 10, 1.0f);
    EXPECT_TRUE(p.isPunching());
    float highest = 0;
    for (int i = 0; i < 59; ++i) {
        world.frame();
        highest = std::max(highest, coin->transform().localScale().x);
    }
    EXPECT_GT(highest, start.x + 0.15f);
    EXPECT_TRUE(p.isPunching());
    frames(1); // one second of game time
    EXPECT_FALSE(p.isPunching());
    EXPECT_EQ(coin->transform().localScale(), start);
    frames(5);
    EXPECT_EQ(coin->transform().localScale(), start);
}

TEST_F(PunchTest, ASecondPunchWhileOneRunsStartsFromTheOriginalScale) {
    engine::Object* coin = world.createObject("Coin");
    coin->transform().setLocalScale({1, 1, 1});
    engine::punchScale(*coin, {0.5f, 0.5f, 0.5f}, 1.0f, 2, 1.0f);
    frames(7); // near the first peak
    ASSERT_GT(coin->transform().localScale().x, 1.3f);
    engine::PunchScale& again = engine::punchScale(*coin, {0.5f, 0.5f, 0.5f}, 1.0f, 2, 1.0f);
    EXPECT_EQ(coin->getComponents<engine::PunchScale>().size(), 1u);
    EXPECT_EQ(again.startScale(), Vec3(1, 1, 1));
    EXPECT_EQ(coin->transform().localScale(), Vec3(1, 1, 1)); // the new punch begins at its start
    frames(59);
    EXPECT_TRUE(again.isPunching()); // timed from the second punch
    frames(1);
    EXPECT_EQ(coin->transform().localScale(), Vec3(1, 1, 1));
}

TEST_F(PunchTest, APunchHoldsAtTimeScaleZeroAndEndsOnTheStartWhenItsObjectGoes) {
    engine::Object* coin = world.createObject("Coin");
    engine::PunchScale& p = engine::punchScale(*coin, {1, 1, 1}, 1.0f, 1, 1.0f);
    frames(10);
    Vec3 mid = coin->transform().localScale();
    world.setTimeScale(0);
    frames(100);
    EXPECT_EQ(coin->transform().localScale(), mid);
    EXPECT_TRUE(p.isPunching());
    coin->setActive(false);
    EXPECT_EQ(coin->transform().localScale(), Vec3(1, 1, 1));
    EXPECT_FALSE(p.isPunching());
    // An inactive object is left alone.
    engine::punchScale(*coin, {1, 1, 1}, 1.0f, 1, 1.0f);
    EXPECT_FALSE(p.isPunching());
}

} // namespace
