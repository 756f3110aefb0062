// tests/engine/render/ModelMeshBuilderTest.cpp — the model shapes are closed, face out, keep their volume
// under any placement, and take their paint.
#include "engine/render/ModelMeshBuilder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>

using namespace engine;

namespace {

// The volume a closed mesh encloses, by the divergence theorem: positive when its faces point out.
float signedVolume(const MeshData& m) {
    double v = 0.0;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
             c = m.positions[m.indices[t + 2]];
        v += double(dot(a, cross(b, c)));
    }
    return float(v / 6.0);
}

// Every edge, welded by position, borders as many triangles going one way as the other: no hole.
bool closed(const MeshData& m) {
    auto key = [](Vec3 p) {
        return std::make_tuple(std::lround(p.x * 1000), std::lround(p.y * 1000), std::lround(p.z * 1000));
    };
    std::map<std::pair<decltype(key(Vec3{})), decltype(key(Vec3{}))>, int> edges;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3)
        for (int e = 0; e < 3; ++e) {
            auto a = key(m.positions[m.indices[t + std::size_t(e)]]);
            auto b = key(m.positions[m.indices[t + std::size_t((e + 1) % 3)]]);
            if (a < b)
                ++edges[{a, b}];
            else
                --edges[{b, a}];
        }
    for (const auto& [edge, balance] : edges)
        if (balance != 0) return false;
    return true;
}

// Every triangle is wound the way its vertices' normal says (clockwise seen from the front).
bool woundByNormals(const MeshData& m) {
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        std::uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
        Vec3 face = cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        if (dot(face, m.normals[a]) <= 0.0f) return false;
    }
    return true;
}

constexpr float pi = 3.14159265358979f;

} // namespace

TEST(ModelMeshBuilder, ShapesAreClosedFaceOutAndHoldTheirVolume) {
    const PartPlacement here;
    // The house's roof band: an inverted V slab, concave, so the caps need real triangulation.
    const std::vector<Vec2> roof = {{-4, 3.9f}, {0, 6.6f}, {4, 3.9f}, {4, 3.62f}, {0, 6.32f}, {-4, 3.62f}};
    const float roofArea = 8.0f * 0.28f; // a band 0.28 m thick (measured upright) over 8 m
    const float hexPrism = 3.0f * 1.0f * std::sin(2.0f * pi / 6.0f); // area of a 6-gon, r = 1
    struct Case {
        const char* what;
        std::function<void(ModelMeshBuilder&)> add;
        float volume;
        float tolerance;
    };
    const Case cases[] = {
        {"box",
         [&](ModelMeshBuilder& b) {
             b.addBox({2, 3, 4}, 0.0f, here, {});
         },
         24.0f, 1e-3f},
        // A bevel b takes b*b/2 per metre off each edge between the corners, and keeps b^3/6 of each
        // corner's b-cube: 24 - 0.125 * 4 * ((2-1) + (3-1) + (4-1)) - 8 * (5/6) * 0.125.
        {"bevelled box",
         [&](ModelMeshBuilder& b) {
             b.addBox({2, 3, 4}, 0.5f, here, {});
         },
         24.0f - 0.125f * 4.0f * (1.0f + 2.0f + 3.0f) - 8.0f * 5.0f / 6.0f * 0.125f, 1e-3f},
        {"concave extrusion", [&](ModelMeshBuilder& b) { EXPECT_TRUE(b.addExtrusion(roof, 2.0f, here, {})); },
         roofArea * 2.0f, 0.05f},
        {"L-shaped extrusion, clockwise outline",
         [&](ModelMeshBuilder& b) {
             EXPECT_TRUE(b.addExtrusion({{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}, 3.0f, here, {}));
         },
         9.0f, 1e-3f},
        {"lathe cylinder",
         [&](ModelMeshBuilder& b) {
             b.addLathe({{0, 0}, {1, 0}, {1, 2}, {0, 2}}, 6, here, {});
         },
         hexPrism * 2.0f, 1e-3f},
        {"lathe cone",
         [&](ModelMeshBuilder& b) {
             b.addLathe({{0, 0}, {1, 0}, {0, 3}}, 6, here, {});
         },
         hexPrism * 3.0f / 3.0f, 1e-3f},
    };
    for (const Case& c : cases) {
        ModelMeshBuilder b;
        c.add(b);
        const MeshData& m = b.mesh();
        EXPECT_GT(m.triangleCount(), 0u) << c.what;
        EXPECT_TRUE(closed(m)) << c.what;
        EXPECT_TRUE(woundByNormals(m)) << c.what;
        EXPECT_NEAR(signedVolume(m), c.volume, c.tolerance) << c.what << ": positive is facing out";
        ASSERT_EQ(m.normals.size(), m.positions.size()) << c.what;
        ASSERT_EQ(m.uvs.size(), m.positions.size()) << c.what;
    }
}

TEST(ModelMeshBuilder, PlacementMovesTurnsAndScalesWithoutTurningAPartInsideOut) {
    struct Case {
        const char* what;
        PartPlacement at;
        float volume;
    };
    const Case cases[] = {
        {"moved and turned", {{5, 1, -3}, Quat::euler(30, 45, 10), {1, 1, 1}}, 24.0f},
        {"stretched", {{}, Quat::identity(), {2, 1, 0.5f}}, 24.0f},
        {"mirrored", {{}, Quat::identity(), {-1, 1, 1}}, 24.0f},
        {"mirrored twice and squashed", {{}, Quat::euler(0, 90, 0), {-1, -0.5f, 1}}, 12.0f},
    };
    for (const Case& c : cases) {
        ModelMeshBuilder b;
        b.addBox({2, 3, 4}, 0.0f, c.at, {});
        const MeshData& m = b.mesh();
        EXPECT_TRUE(closed(m)) << c.what;
        EXPECT_TRUE(woundByNormals(m)) << c.what;
        const float scaleVolume = std::fabs(c.at.scale.x * c.at.scale.y * c.at.scale.z);
        EXPECT_NEAR(signedVolume(m), 24.0f * scaleVolume, 1e-2f) << c.what;
        for (Vec3 n : m.normals) EXPECT_NEAR(n.length(), 1.0f, 1e-4f) << c.what;
    }
    // A squashed part keeps its slopes lit as they now stand: the normal of a 45-degree face made flat.
    ModelMeshBuilder b;
    b.addExtrusion({{-1, 0}, {1, 0}, {0, 1}}, 1.0f, {{}, Quat::identity(), {1, 0.25f, 1}}, {});
    const MeshData& m = b.mesh();
    bool slopeSeen = false;
    for (Vec3 n : m.normals)
        if (n.x > 0.1f && n.y > 0.1f) {
            slopeSeen = true;
            EXPECT_NEAR(n.y / n.x, 4.0f, 1e-3f) << "a slope of 1:4 has a normal of 4:1";
        }
    EXPECT_TRUE(slopeSeen);
}

TEST(ModelMeshBuilder, PaintPutsEveryVertexOnItsCellAndOwnUvsAreMetres) {
    ModelMeshBuilder painted;
    painted.addBox({1, 1, 1}, 0.1f, {}, Vec2{0.3f, 0.7f});
    painted.addLathe({{0, 0}, {1, 0}, {0, 1}}, 5, {}, Vec2{0.3f, 0.7f});
    for (Vec2 uv : painted.mesh().uvs) {
        EXPECT_EQ(uv.x, 0.3f);
        EXPECT_EQ(uv.y, 0.7f);
    }
    ModelMeshBuilder own;
    own.addBox({4, 2, 1}, 0.0f, {}, {});
    float widest = 0.0f, tallest = 0.0f;
    for (std::size_t i = 0; i < own.mesh().uvs.size(); ++i)
        if (own.mesh().normals[i].z < -0.5f) { // the wall facing -z: u along x, v up
            widest = std::max(widest, own.mesh().uvs[i].x);
            tallest = std::max(tallest, own.mesh().uvs[i].y);
        }
    EXPECT_FLOAT_EQ(widest, 2.0f);
    EXPECT_FLOAT_EQ(tallest, 1.0f);
}

TEST(ModelMeshBuilder, ExtrusionRefusesOutlinesThatAreNoSolid) {
    struct Case {
        const char* what;
        std::vector<Vec2> outline;
    };
    const Case cases[] = {
        {"two corners", {{0, 0}, {1, 0}}},
        {"no area", {{0, 0}, {1, 0}, {2, 0}}},
        {"a bow tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}},
    };
    for (const Case& c : cases) {
        ModelMeshBuilder b;
        EXPECT_FALSE(b.addExtrusion(c.outline, 1.0f, {}, {})) << c.what;
        EXPECT_EQ(b.mesh().vertexCount(), 0u) << c.what << ": nothing added";
    }
}

TEST(ModelMeshBuilder, InsideLatheFacesItsAxis) {
    ModelMeshBuilder b;
    b.addLathe({{0, 0}, {10, 0}, {10, 5}, {0, 5}}, 8, {}, {}, true);
    EXPECT_TRUE(closed(b.mesh()));
    EXPECT_TRUE(woundByNormals(b.mesh()));
    EXPECT_LT(signedVolume(b.mesh()), 0.0f) << "seen from within";
    // Its own uvs run once around and from the first profile point to the last.
    float uMax = 0.0f, vMax = 0.0f;
    for (Vec2 uv : b.mesh().uvs) {
        uMax = std::max(uMax, uv.x);
        vMax = std::max(vMax, uv.y);
    }
    EXPECT_FLOAT_EQ(uMax, 1.0f);
    EXPECT_FLOAT_EQ(vMax, 1.0f);
}
