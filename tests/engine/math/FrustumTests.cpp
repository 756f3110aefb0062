// tests/engine/math/FrustumTests.cpp — which spheres a camera's clip volume rules out, at its six faces.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/math/Frustum.hpp"
#include "engine/math/Mat4.hpp"

namespace {

using engine::Mat4;
using engine::Vec3;

struct SphereCase {
    const char* name;
    Vec3 centre;
    float radius;
    bool outside;
};
void PrintTo(const SphereCase& c, std::ostream* os) {
    *os << c.name;
}

// Looking down +z from the origin: 60 degrees high at 16:9, from 0.3 to 100. At z = 10 the left
// face is at x = -10.26, and it leans out at about 46 degrees, so a sphere's centre must be about
// 1.4 times its radius beyond it to be wholly outside.
class PerspectiveFrustum : public testing::TestWithParam<SphereCase> {};

TEST_P(PerspectiveFrustum, RulesOutOnlySpheresWhollyBeyondAFace) {
    const SphereCase& c = GetParam();
    const engine::Frustum f = engine::frustumOf(Mat4::perspective(60.0f, 16.0f / 9.0f, 0.3f, 100.0f));
    EXPECT_EQ(engine::sphereOutside(f, c.centre, c.radius), c.outside);
}

INSTANTIATE_TEST_SUITE_P(Faces, PerspectiveFrustum,
                         testing::Values(SphereCase{"ahead", {0, 0, 10}, 1, false},
                                         SphereCase{"behind the eye", {0, 0, -5}, 1, true},
                                         SphereCase{"across the near face", {0, 0, 0}, 0.5f, false},
                                         SphereCase{"beyond the far face", {0, 0, 150}, 1, true},
                                         SphereCase{"across the far face", {0, 0, 101}, 2, false},
                                         SphereCase{"across the left face", {-11, 0, 10}, 1, false},
                                         SphereCase{"wholly left", {-13, 0, 10}, 1, true},
                                         SphereCase{"wholly right", {13, 0, 10}, 1, true},
                                         SphereCase{"across the top face", {0, 6.3f, 10}, 1, false},
                                         SphereCase{"wholly below", {0, -8, 10}, 1, true},
                                         SphereCase{"a large one off to the side", {-13, 0, 10}, 5, false}),
                         [](const testing::TestParamInfo<SphereCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

TEST(Frustum, AnOrthographicBoxRulesOutBeyondEachFace) {
    const engine::Frustum f = engine::frustumOf(Mat4::orthographic(-10, 10, -5, 5, 0, 50));
    EXPECT_FALSE(engine::sphereOutside(f, {0, 0, 25}, 1));
    EXPECT_FALSE(engine::sphereOutside(f, {10.5f, 0, 5}, 1)) << "across the right face";
    EXPECT_TRUE(engine::sphereOutside(f, {12, 0, 5}, 1));
    EXPECT_TRUE(engine::sphereOutside(f, {0, 7, 5}, 1));
    EXPECT_TRUE(engine::sphereOutside(f, {0, 0, -2}, 1)) << "behind the near face";
    EXPECT_TRUE(engine::sphereOutside(f, {0, 0, 52}, 1)) << "beyond the far face";
}

TEST(Frustum, TheViewMovesTheVolumeWithTheCamera) {
    // The camera at x = 100, looking down +z: the view matrix is the inverse of its placement.
    const Mat4 view = Mat4::translation({100, 0, 0}).inverse();
    const engine::Frustum f = engine::frustumOf(Mat4::perspective(60.0f, 1.0f, 0.3f, 100.0f) * view);
    EXPECT_FALSE(engine::sphereOutside(f, {100, 0, 10}, 1));
    EXPECT_TRUE(engine::sphereOutside(f, {0, 0, 10}, 1));
}

TEST(Frustum, ADegenerateMatrixRulesOutNothing) {
    Mat4 zero;
    for (float& v : zero.m) v = 0;
    const engine::Frustum f = engine::frustumOf(zero);
    EXPECT_FALSE(engine::sphereOutside(f, {0, 0, 0}, 1));
    EXPECT_FALSE(engine::sphereOutside(f, {1e6f, -1e6f, 1e6f}, 0));
}

} // namespace
