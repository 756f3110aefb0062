// tests/engine/math/Mat4Tests.cpp — column-major layout, products, inverse and the projections.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Mat4.hpp"

namespace {

using engine::Mat4;
using engine::Quat;
using engine::Vec3;

// Checks matrices against hand-worked points, or against a second way of building the same matrix.
// transformPoint applies the translation and, for a projection, the divide by w, so projected
// results can be compared directly with the -1 to 1 clip range; transformVector leaves translation
// out. Each axis is compared on its own, so a failure shows which one is off.
void expectNear(Vec3 got, Vec3 want, const char* what, float tolerance = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

TEST(Matrices, TranslationSitsInTheLastColumn) {
    Mat4 t = Mat4::translation({1, 2, 3});
    EXPECT_EQ(t.m[12], 1);
    EXPECT_EQ(t.m[13], 2);
    EXPECT_EQ(t.m[14], 3);
    // at() takes row, then column: row 0 of column 3 is m[3 * 4 + 0], the same element as m[12].
    EXPECT_EQ(t.at(0, 3), 1);
    expectNear(t.transformPoint({1, 1, 1}), {2, 3, 4}, "point");
    expectNear(t.transformVector({1, 1, 1}), {1, 1, 1}, "vector ignores translation");
}

TEST(Matrices, TrsScalesThenRotatesThenTranslates) {
    Quat r = Quat::euler(0, 90, 0);
    Mat4 m = Mat4::trs({1, 0, 0}, r, {2, 3, 4});
    // Scaling gives (0, 0, 4), the yaw turns that to (4, 0, 0), and the translation comes last,
    // giving (5, 0, 0).
    expectNear(m.transformPoint({0, 0, 1}), Vec3{1, 0, 0} + r * Vec3{0, 0, 4}, "trs");
    Mat4 product = Mat4::translation({1, 0, 0}) * Mat4::rotation(r) * Mat4::scaling({2, 3, 4});
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.m[i], product.m[i], 1e-6f) << i;
}

TEST(Matrices, InverseUndoesAGeneralTransform) {
    Mat4 m = Mat4::trs({3, -2, 7}, Quat::euler(20, 130, -45), {0.5f, 2, 1.5f});
    Mat4 id = m * m.inverse();
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) EXPECT_NEAR(id.at(row, col), row == col ? 1.0f : 0.0f, 1e-5f);
    Vec3 p{1, 2, 3};
    expectNear(m.inverse().transformPoint(m.transformPoint(p)), p, "round trip");
    Mat4 singular = Mat4::scaling({0, 1, 1});
    EXPECT_EQ(singular.inverse().m[0], 1) << "a singular matrix gives the identity";
}

TEST(Matrices, PerspectiveMapsNearAndFarToTheDepthRangeLookingDownZ) {
    Mat4 p = Mat4::perspective(60, 16.0f / 9.0f, 0.5f, 100);
    EXPECT_NEAR(p.transformPoint({0, 0, 0.5f}).z, -1, 1e-4f);
    EXPECT_NEAR(p.transformPoint({0, 0, 100}).z, 1, 1e-4f);
    // Half of the 60 degree field is 30, so at z = 10 the top edge is at about 5.77.
    float top = 10 * std::tan(30 * 3.14159265f / 180);
    EXPECT_NEAR(p.transformPoint({0, top, 10}).y, 1, 1e-4f);
    EXPECT_NEAR(p.transformPoint({top * 16 / 9, 0, 10}).x, 1, 1e-4f);

    Mat4 o = Mat4::orthographic(-4, 4, -2, 2, 1, 11);
    expectNear(o.transformPoint({4, 2, 11}), {1, 1, 1}, "ortho corner");
    expectNear(o.transformPoint({-4, -2, 1}), {-1, -1, -1}, "ortho corner");
}

} // namespace
