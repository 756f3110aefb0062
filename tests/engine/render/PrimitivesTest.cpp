// tests/engine/render/PrimitivesTest.cpp — the built-in meshes are closed, outward-facing and of the sizes
// they claim.
#include "engine/render/Primitives.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

using namespace engine;

namespace {

// Checks the built-in meshes against a table of expected counts, half sizes and volumes. The
// parameterised tests build a fresh mesh from the row's maker function and look at its arrays,
// bounds, normals and winding, while a plain test walks the same table and sums signed volumes. A
// volume of 0 marks a flat plane: its normals must point straight up and the volume sum skips it.
constexpr float pi = 3.14159265358979323846f;

struct PrimitiveCase {
    std::string name;
    std::function<MeshData()> make;
    std::size_t vertices;
    // Three per triangle. A box has 6 faces of 2 triangles, so 36, and 4 vertices per face, so 24,
    // because the faces meeting at a corner need different normals there. The sphere's two pole
    // bands have one triangle per segment instead of two: 24 * (14 * 6 + 2 * 3) = 2160 = 6 * 24 *
    // 15.
    std::size_t indices;
    Vec3 boundsMax; // centred: the minimum is -boundsMax
    float volume;   // 0: not a closed shape
};

// Volumes of the tessellated shapes fall a little short of the smooth ones: allow 3 %.
const PrimitiveCase cases[] = {
    {"box", [] { return makeBox(); }, 24, 36, {0.5f, 0.5f, 0.5f}, 1.0f},
    {"box 2x3x4",
     [] {
         return makeBox({2, 3, 4});
     },
     24,
     36,
     {1, 1.5f, 2},
     24.0f},
    {"plane", [] { return makePlane(); }, 4, 6, {0.5f, 0, 0.5f}, 0},
    {"plane 2x3 in 4", [] { return makePlane(2, 3, 4); }, 25, 96, {1, 0, 1.5f}, 0},
    {"sphere",
     [] { return makeSphere(); },
     17 * 25,
     6 * 24 * 15,
     {0.5f, 0.5f, 0.5f},
     4.0f / 3.0f * pi * 0.125f},
    {"cylinder", [] { return makeCylinder(); }, 2 * 25 + 2 * 26, 12 * 24, {0.5f, 0.5f, 0.5f}, pi * 0.25f},
    {"cone", [] { return makeCone(); }, 2 * 25 + 26, 6 * 24, {0.5f, 0.5f, 0.5f}, pi * 0.25f / 3.0f},
    {"capsule",
     [] { return makeCapsule(); },
     18 * 25,
     12 * 24 * 8,
     {0.5f, 1.0f, 0.5f},
     pi * 0.25f + 4.0f / 3.0f * pi * 0.125f},
    // The straight part vanishes: its band of triangles has no area and is left out.
    {"capsule no taller than its width",
     [] { return makeCapsule(0.5f, 0.8f); },
     18 * 25,
     12 * 24 * 8 - 6 * 24,
     {0.5f, 0.5f, 0.5f},
     4.0f / 3.0f * pi * 0.125f},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PrimitiveCase.
void PrintTo(const PrimitiveCase& c, std::ostream* os) {
    *os << c.name;
}

class Primitives : public ::testing::TestWithParam<PrimitiveCase> {};

} // namespace

TEST_P(Primitives, HaveMatchingArraysAndTheExpectedCounts) {
    const PrimitiveCase& c = GetParam();
    MeshData m = c.make();
    EXPECT_EQ(m.positions.size(), c.vertices);
    EXPECT_EQ(m.normals.size(), m.positions.size());
    EXPECT_EQ(m.uvs.size(), m.positions.size());
    EXPECT_EQ(m.indices.size(), c.indices);
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (std::uint32_t i : m.indices) ASSERT_LT(i, m.positions.size());
    for (Vec2 uv : m.uvs) {
        EXPECT_GE(uv.x, -1e-5f);
        EXPECT_LE(uv.x, 1 + 1e-5f);
        EXPECT_GE(uv.y, -1e-5f);
        EXPECT_LE(uv.y, 1 + 1e-5f);
    }
}

TEST_P(Primitives, AreCentredAndAsLargeAsAsked) {
    const PrimitiveCase& c = GetParam();
    MeshData m = c.make();
    // Starts inside out, so the first vertex replaces both ends; a mesh without vertices keeps
    // these values and fails below.
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (Vec3 p : m.positions) {
        lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
        hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
    }
    for (int axis = 0; axis < 3; ++axis) {
        float h = axis == 0 ? hi.x : axis == 1 ? hi.y : hi.z;
        float l = axis == 0 ? lo.x : axis == 1 ? lo.y : lo.z;
        float want = axis == 0 ? c.boundsMax.x : axis == 1 ? c.boundsMax.y : c.boundsMax.z;
        EXPECT_NEAR(h, want, 1e-4f) << "axis " << axis;
        EXPECT_NEAR(l, -want, 1e-4f) << "axis " << axis;
    }
}

TEST_P(Primitives, NormalsAreUnitAndPointOutward) {
    const PrimitiveCase& c = GetParam();
    MeshData m = c.make();
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        EXPECT_NEAR(m.normals[i].length(), 1.0f, 1e-4f) << "vertex " << i;
        if (c.volume > 0) // convex and centred: outward means away from the centre
            EXPECT_GT(dot(m.normals[i], m.positions[i]), 0.0f) << "vertex " << i;
        else
            EXPECT_EQ(m.normals[i], Vec3::up()) << "vertex " << i;
    }
}

TEST_P(Primitives, TrianglesFaceTheWayTheirNormalsDo) {
    const PrimitiveCase& c = GetParam();
    MeshData m = c.make();
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        std::uint32_t a = m.indices[t], b = m.indices[t + 1], cc = m.indices[t + 2];
        // Its length is twice the triangle's area. With b one unit along z from a, and c one unit
        // along x, it is (0, 1, 0), straight up.
        Vec3 face = cross(m.positions[b] - m.positions[a], m.positions[cc] - m.positions[a]);
        ASSERT_GT(face.length(), 0.0f) << "triangle " << t / 3 << " has no area";
        // The sum of the three normals tells the outer side even on round shapes, where a single
        // vertex normal leans away from the flat face. Only the sign matters, so nothing is
        // normalised.
        EXPECT_GT(dot(face, m.normals[a] + m.normals[b] + m.normals[cc]), 0.0f) << "triangle " << t / 3;
    }
}

// The signed volume sums to the shape's volume only when the surface is closed and every triangle
// is wound the same way (front clockwise, so cross(b - a, c - a) points out).
TEST(PrimitiveVolumes, ClosedShapesEncloseTheirVolume) {
    for (const PrimitiveCase& c : cases) {
        if (c.volume == 0) continue; // planes are open
        SCOPED_TRACE(c.name);
        MeshData m = c.make();
        double volume = 0;
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]];
            Vec3 cc = m.positions[m.indices[t + 2]];
            // Signed volume of the tetrahedron from the origin to the triangle. In the unit box a
            // triangle has area 0.5 and lies 0.5 from the centre, giving 0.5 * 0.5 / 3 = 1/12, and
            // the 12 of them add up to 1.
            volume += double(dot(a, cross(b, cc))) / 6.0;
        }
        EXPECT_NEAR(volume, c.volume, c.volume * 0.03);
        // The box fills its volume exactly, so the limit leaves a little room for rounding.
        EXPECT_LE(volume, c.volume * 1.0001) << "a tessellation lies inside its smooth shape";
    }
}

// Test names allow only letters, digits and underscores, so "box 2x3x4" becomes box_2x3x4; two
// case names must still differ after that. The cast is needed because std::isalnum is undefined
// for negative char values.
INSTANTIATE_TEST_SUITE_P(All, Primitives, ::testing::ValuesIn(cases), [](const auto& info) {
    std::string n;
    for (char ch : info.param.name) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return n;
});
