// tests/engine/core/RandomTests.cpp — seeded random numbers: repeatable and inside their ranges.
#include <gtest/gtest.h>

#include <ostream>

#include <cstdint>
#include <set>
#include <vector>

#include "engine/core/Random.hpp"

namespace {

using engine::Random;

// Draws from generators with fixed seeds and checks two things: equal seeds repeat a sequence, and
// results respect the requested bounds. Integer ranges exclude their upper end, and the
// parameterised cases run the same bounds check over small, negative and near-full int ranges.
TEST(Random, TheSameSeedGivesTheSameSequence) {
    Random a(42), b(42), c(43);
    std::vector<int> fromA, fromB, fromC;
    for (int i = 0; i < 1000; ++i) {
        fromA.push_back(a.range(0, 1000000));
        fromB.push_back(b.range(0, 1000000));
        fromC.push_back(c.range(0, 1000000));
    }
    EXPECT_EQ(fromA, fromB);
    EXPECT_NE(fromA, fromC);

    a.setSeed(42);
    EXPECT_EQ(a.range(0, 1000000), fromA[0]) << "setting the seed starts the sequence again";
    EXPECT_EQ(a.seed(), 42u);
}

struct RangeCase {
    int from;
    int to;
};
void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << "[" << c.from << ", " << c.to << ")";
}

class Ranges : public ::testing::TestWithParam<RangeCase> {};

TEST_P(Ranges, IntegersStayInTheHalfOpenRangeAndReachEveryValue) {
    const RangeCase& c = GetParam();
    Random r(7);
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
        int v = r.range(c.from, c.to);
        ASSERT_GE(v, c.from);
        ASSERT_LT(v, c.to);
        seen.insert(v);
    }
    // Widened before subtracting because the widest case spans 4294967295, which overflows int.
    // Full coverage is demanded only of spans up to 20, where 5000 draws make a missed value
    // wildly unlikely.
    int64_t span = int64_t{c.to} - c.from;
    if (span <= 20) {
        EXPECT_EQ(static_cast<int64_t>(seen.size()), span);
    }
}

// The lowest int is written as -2147483647 - 1 because 2147483648 does not fit in an int literal.
INSTANTIATE_TEST_SUITE_P(Spans, Ranges,
                         ::testing::Values(RangeCase{0, 1}, RangeCase{0, 2}, RangeCase{0, 10},
                                           RangeCase{-5, 5}, RangeCase{3, 4},
                                           RangeCase{-2147483647 - 1, 2147483647}, RangeCase{1000, 1016}));

// An empty or reversed range returns its first argument instead of failing.
TEST(Random, EmptyRangeGivesItsStart) {
    Random r(1);
    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(r.range(5, 2), 5);
}

TEST(Random, FloatsStayInTheirRanges) {
    Random r(3);
    for (int i = 0; i < 5000; ++i) {
        float v = r.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        float f = r.rangeFloat(-2.5f, 4.0f);
        ASSERT_GE(f, -2.5f);
        ASSERT_LE(f, 4.0f);
    }
}

} // namespace
