// tests/engine/render/QualityTierTest.cpp — tier names both ways, and what each tier adds.
#include "engine/render/QualityTier.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

TEST(QualityTier, EachTierIsFoundByItsNameAndNoOtherTextNamesOne) {
    for (QualityTier t : allQualityTiers()) EXPECT_EQ(qualityTierNamed(qualityTierName(t)), t);
    for (const char* other : {"", "auto", "Low", "ultra", "low "})
        EXPECT_FALSE(qualityTierNamed(other).has_value()) << '"' << other << '"';
}

// Each tier draws what the one below it draws: the smoothing stays on from medium up, the map from high.
TEST(QualityTier, TiersGoCheapestFirstAndEachKeepsWhatTheOneBelowAdds) {
    ASSERT_EQ(allQualityTiers().front(), defaultQualityTier);
    bool smoothed = false, mapped = false;
    for (QualityTier t : allQualityTiers()) {
        if (smoothed) {
            EXPECT_TRUE(tierSmoothsEdges(t)) << qualityTierName(t);
        }
        if (mapped) {
            EXPECT_TRUE(tierMapsShadows(t)) << qualityTierName(t);
        }
        smoothed = tierSmoothsEdges(t);
        mapped = tierMapsShadows(t);
    }
    EXPECT_FALSE(tierSmoothsEdges(defaultQualityTier) || tierMapsShadows(defaultQualityTier))
        << "the default tier holds the budget on two software raster threads: no extra pass";
    EXPECT_TRUE(smoothed && mapped) << "the dearest tier has every pass";
}

} // namespace
