// tests/engine/render/ImageFillTest.cpp — filled images show the asked share of their area, from the asked
// side.
#include "engine/render/ImageFill.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

float area(const std::vector<Vec2>& t) {
    float sum = 0;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3)
        sum += std::fabs((t[i + 1].x - t[i].x) * (t[i + 2].y - t[i].y) -
                         (t[i + 2].x - t[i].x) * (t[i + 1].y - t[i].y));
    return sum * 0.5f;
}

bool covers(const std::vector<Vec2>& t, Vec2 p) {
    auto side = [](Vec2 a, Vec2 b, Vec2 q) { return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x); };
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        float d0 = side(t[i], t[i + 1], p), d1 = side(t[i + 1], t[i + 2], p), d2 = side(t[i + 2], t[i], p);
        if ((d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0)) return true;
    }
    return false;
}

struct FillCase {
    const char* what;
    ImageFill fill;
    Vec2 shown;  // a point of the unit square (y up) inside the filled part
    Vec2 hidden; // and one outside it
};

} // namespace

TEST(ImageFill, ShowsItsShareOfTheImageStartingAtItsOrigin) {
    using M = ImageFillMethod;
    using O = ImageFillOrigin;
    const FillCase cases[] = {
        {"horizontal from the left", {M::horizontal, 0.3f, O::left, true}, {0.2f, 0.5f}, {0.4f, 0.5f}},
        {"horizontal from the right", {M::horizontal, 0.3f, O::right, true}, {0.8f, 0.5f}, {0.6f, 0.5f}},
        {"vertical from the bottom", {M::vertical, 0.5f, O::bottom, true}, {0.5f, 0.4f}, {0.5f, 0.6f}},
        {"vertical from the top", {M::vertical, 0.5f, O::top, true}, {0.5f, 0.6f}, {0.5f, 0.4f}},
        // Clockwise on screen from the bottom edge goes to the left first.
        {"radial, bottom, clockwise", {M::radial360, 0.25f, O::bottom, true}, {0.2f, 0.2f}, {0.8f, 0.2f}},
        {"radial, bottom, counter-clockwise",
         {M::radial360, 0.25f, O::bottom, false},
         {0.8f, 0.2f},
         {0.2f, 0.2f}},
        {"radial, top, clockwise", {M::radial360, 0.25f, O::top, true}, {0.8f, 0.8f}, {0.2f, 0.8f}},
        {"radial, right, clockwise", {M::radial360, 0.25f, O::right, true}, {0.8f, 0.2f}, {0.8f, 0.8f}},
        {"radial, left, clockwise, past half",
         {M::radial360, 0.75f, O::left, true},
         {0.85f, 0.25f},
         {0.3f, 0.2f}},
        {"radial, an eighth", {M::radial360, 0.125f, O::bottom, true}, {0.3f, 0.05f}, {0.05f, 0.3f}},
    };
    for (const FillCase& c : cases) {
        std::vector<Vec2> t = fillTriangles(c.fill);
        EXPECT_NEAR(area(t), c.fill.amount, 1e-4f) << c.what;
        EXPECT_TRUE(covers(t, c.shown)) << c.what;
        EXPECT_FALSE(covers(t, c.hidden)) << c.what;
    }
}

// A radial amount is a share of the turn, not of the area (the two agree at every eighth).
TEST(ImageFill, ARadialFillEndsOnTheRayAtItsShareOfTheTurn) {
    std::vector<Vec2> t =
        fillTriangles({ImageFillMethod::radial360, 1.0f / 3.0f, ImageFillOrigin::top, true});
    ASSERT_FALSE(t.empty());
    // 120 degrees clockwise from twelve o'clock: 30 degrees below the right edge's middle.
    EXPECT_NEAR(t.back().x, 1.0f, 1e-5f);
    EXPECT_NEAR(t.back().y, 0.5f - 0.5f * std::tan(3.14159265f / 6.0f), 1e-5f);
}

TEST(ImageFill, EmptyAndFullFillsAreNothingAndTheWholeSquare) {
    for (ImageFillMethod m :
         {ImageFillMethod::horizontal, ImageFillMethod::vertical, ImageFillMethod::radial360}) {
        EXPECT_TRUE(fillTriangles({m, 0.0f, ImageFillOrigin::left, true}).empty());
        EXPECT_TRUE(fillTriangles({m, -1.0f, ImageFillOrigin::left, true}).empty());
        EXPECT_NEAR(area(fillTriangles({m, 1.0f, ImageFillOrigin::top, false})), 1.0f, 1e-4f);
        EXPECT_NEAR(area(fillTriangles({m, 7.0f, ImageFillOrigin::top, false})), 1.0f, 1e-4f)
            << "clamped to 1";
    }
}
