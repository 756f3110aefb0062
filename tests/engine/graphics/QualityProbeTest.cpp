// tests/engine/graphics/QualityProbeTest.cpp — the tier the measured probe frames choose.
#include "engine/graphics/QualityProbe.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

// Costs are the probe frames' of low, medium and high; a tier fits at half the frame budget or less.
TEST(QualityProbe, TheCostliestTierThatFitsWithEveryCheaperOneIsChosen) {
    const double fits = QualityProbe::frameBudgetMs * QualityProbe::probeShareOfBudget;
    struct Case {
        const char* what;
        std::vector<double> costs;
        QualityTier chosen;
    } cases[] = {
        {"every tier fits", {2.0, 3.0, 5.0}, QualityTier::high},
        {"exactly at the share fits", {2.0, 3.0, fits}, QualityTier::high},
        {"high too dear", {2.0, 3.0, fits + 0.1}, QualityTier::medium},
        {"only low fits", {4.0, fits + 1.0, fits + 2.0}, QualityTier::low},
        {"nothing fits: the default tier", {fits + 1.0, fits + 2.0, fits + 3.0}, defaultQualityTier},
        {"a noisy dearer tier never skips one that did not fit", {2.0, fits + 1.0, 3.0}, QualityTier::low},
        {"an unmeasured tier (no time) ends the climb", {2.0, 0.0, 3.0}, QualityTier::low},
        {"nothing measured", {}, defaultQualityTier},
    };
    for (const Case& c : cases) EXPECT_EQ(QualityProbe::choose(c.costs), c.chosen) << c.what;
}

} // namespace
