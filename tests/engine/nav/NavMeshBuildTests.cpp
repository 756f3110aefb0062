// tests/engine/nav/NavMeshBuildTests.cpp — building meshes from geometry: walkable ground, carved
// obstacles, heights, paths around obstacles, and inputs that cannot build.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/math/Mat4.hpp"
#include "engine/math/Quat.hpp"
#include "engine/nav/NavMesh.hpp"
#include "tests/engine/nav/NavFixture.hpp"

namespace navtest {
namespace {

using engine::Mat4;
using engine::NavBuildSettings;
using engine::NavGeometry;
using engine::Quat;

// The plane is centred on the origin, so plane(100) covers -50 to 50 in x and z; the edge and
// distance numbers in the tests below count from that.
NavGeometry plane(float size, float y = 0.0f) {
    NavGeometry g;
    g.addPlane(Mat4::translation({0, y, 0}), {size, 0, size});
    return g;
}

// Adds up the distances between neighbouring points. The index starts at 1, so an empty path or a
// single point gives 0 without reading outside the vector.
float pathLength(const std::vector<Vec3>& path) {
    float length = 0;
    for (size_t i = 1; i < path.size(); ++i) length += engine::distance(path[i - 1], path[i]);
    return length;
}

TEST(NavMeshBuild, AHundredMetrePlaneIsWalkableAcrossAndStraightPathsHaveNoCorners) {
    auto mesh = engine::buildNavMesh(plane(100), {});
    ASSERT_TRUE(mesh);
    EXPECT_GT(mesh->polygonCount(), 0);
    // The plane ends at 50 m; a bound of 49 leaves a metre for the radius kept from the edge and
    // for rounding to cells.
    EXPECT_LT(mesh->boundsMin().x, -49.0f);
    EXPECT_GT(mesh->boundsMax().z, 49.0f);

    auto path = mesh->findPath({-45, 0, -45}, {45, 0, 45});
    // An ASSERT, because front() and back() below must not be called on an empty path.
    ASSERT_EQ(path.size(), 2u) << "open ground: start and end only";
    EXPECT_NEAR(path.front().x, -45.0f, 1e-3f);
    EXPECT_NEAR(path.back().z, 45.0f, 1e-3f);

    // The build radius (0.4 m) is kept from the edge: the last metre is still walkable, the edge is not.
    EXPECT_TRUE(mesh->samplePosition({49.0f, 0, 0}, 0.1f));
    // The search reaches back to 49.85, still outside the walkable area, which ends near 50 - 0.4
    // = 49.6.
    EXPECT_FALSE(mesh->samplePosition({49.95f, 0, 0}, 0.1f));
    // The search gets as far as 70 - 5 = 65, well short of the edge at 50.
    EXPECT_FALSE(mesh->samplePosition({70, 0, 0}, 5.0f)) << "nothing off the plane";
}

TEST(NavMeshBuild, AnObstacleIsCarvedWithClearanceAndPathsGoAroundIt) {
    NavGeometry g = plane(100);
    // Centred at a height of 1 with a height of 2, the box stands on the ground and covers -5 to 5
    // in x and z.
    g.addObstacleBox(Mat4::translation({0, 1, 0}), {10, 2, 10});
    auto mesh = engine::buildNavMesh(g, {});
    ASSERT_TRUE(mesh);

    // A reach of 2 m from the centre stays inside the box, whose sides are 5 m away, so a hit
    // could come from uncarved ground alone.
    EXPECT_FALSE(mesh->samplePosition({0, 0, 0}, 2.0f)) << "the obstacle's inside is carved";
    // Clearance should end near 5 + 0.4 = 5.4. This probe gets to 5.25 at most and the next one to
    // 5.75 at least, which leaves room for cell rounding on both sides.
    EXPECT_FALSE(mesh->samplePosition({5.2f, 0, 0}, 0.05f)) << "within the agent radius of its side";
    EXPECT_TRUE(mesh->samplePosition({5.8f, 0, 0}, 0.05f)) << "beyond the radius is walkable";

    // The small opposite z offsets make the straight line pass through the box's centre, so the
    // direct way is blocked.
    const Vec3 from{-20, 0, 0.5f}, to{20, 0, -0.5f};
    auto path = mesh->findPath(from, to);
    ASSERT_GE(path.size(), 4u) << "two corners at least to pass the box";
    // This is the bare box without the agent radius, so the loop checks that no segment enters the
    // obstacle, not how much clearance it keeps.
    const Footprint box{-5, 5, -5, 5};
    for (size_t i = 1; i < path.size(); ++i)
        EXPECT_FALSE(crosses(path[i - 1], path[i], box)) << "segment " << i << " cuts through the obstacle";
    // The straight line is about 40.01 m. Rounding two corners near (-5.4, 5.4) and (5.4, 5.4)
    // takes about 15.4 + 10.8 + 15.7 = 41.9 m, inside the limits of 41 and 52.
    EXPECT_GT(pathLength(path), 40.0f + 1.0f) << "longer than the straight line";
    EXPECT_LT(pathLength(path), 40.0f + 12.0f) << "but not a long way round";
}

TEST(NavMeshBuild, ARotatedObstacleCarvesItsWholeFootprint) {
    NavGeometry g = plane(60);
    g.addObstacleBox(Mat4::trs({0, 1, 0}, Quat::euler(0, 45, 0), {1, 1, 1}), {10, 2, 2});
    auto mesh = engine::buildNavMesh(g, {});
    ASSERT_TRUE(mesh);
    // A yaw of 45 degrees turns local x to (cos 45, 0, -sin 45): the bar lies along x = -z.
    EXPECT_FALSE(mesh->samplePosition({2.5f, 0, -2.5f}, 0.3f));
    EXPECT_FALSE(mesh->samplePosition({-2.5f, 0, 2.5f}, 0.3f));
    // This point is 3.5 m from the bar's axis, while the carving ends near 1 + 0.4 = 1.4 m. The
    // two probes above lie on the axis, 3.5 m from the centre of a bar that is 5 m long each way.
    EXPECT_TRUE(mesh->samplePosition({2.5f, 0, 2.5f}, 0.3f)) << "across the diagonal it is open";
}

// Heights round to the nearest cell height, measured from the lowest geometry; ground a whole number
// of cells above it is exact.
TEST(NavMeshBuild, GroundHeightsComeOutWithinHalfACellHeight) {
    struct Case {
        float lowY;   // a far-off plane setting the lowest geometry
        float probeY; // the plane that is probed
        // The 0.1 is half of a 0.2 m cell height. 1.0 over 0 is exactly 5 cells; 3.7 over 0 is
        // 18.5 cells, the worst case; 0.55 over -2.3 is 14.25 cells, about 0.05 m off.
        float tolerance;
    };
    const Case cases[] = {
        {0, 0, 1e-3f}, {0, 1.0f, 1e-3f}, {0, 3.7f, 0.1f + 1e-3f}, {-2.3f, 0.55f, 0.1f + 1e-3f}};
    for (const Case& c : cases) {
        NavGeometry g;
        // The planes cover x from -40 to -20 and from 20 to 40, so the low one sets the base
        // height without lying under a probe.
        g.addPlane(Mat4::translation({-30, c.lowY, 0}), {20, 0, 20});
        g.addPlane(Mat4::translation({30, c.probeY, 0}), {20, 0, 20});
        auto mesh = engine::buildNavMesh(g, {});
        ASSERT_TRUE(mesh);
        for (Vec3 probe : {Vec3{30, c.probeY, 0}, Vec3{35, c.probeY, 7}}) {
            auto p = mesh->samplePosition(probe, 1.0f);
            ASSERT_TRUE(p) << "plane at " << c.probeY;
            EXPECT_NEAR(p->y, c.probeY, c.tolerance) << "plane at " << c.probeY << " over " << c.lowY;
        }
    }
}

TEST(NavMeshBuild, ARaisedBoxTopIsWalkableButOutOfReachAndALowStepIsClimbed) {
    NavGeometry g = plane(40);
    g.addBox(Mat4::translation({-10, 0.5f, 0}), {6, 1.0f, 6}); // 1 m: above the 0.5 m climb
    g.addBox(Mat4::translation({10, 0.15f, 0}), {6, 0.3f, 6}); // 0.3 m: a step
    auto mesh = engine::buildNavMesh(g, {});
    ASSERT_TRUE(mesh);

    auto top = mesh->samplePosition({-10, 1.0f, 0}, 0.3f);
    ASSERT_TRUE(top) << "the top of the high box is walkable";
    // Half a cell height, 0.1 m, plus a small margin.
    EXPECT_NEAR(top->y, 1.0f, 0.11f);
    // Both ends lie on the mesh, so the empty path means that the two heights are not connected.
    EXPECT_TRUE(mesh->findPath({-10, 1.0f, 0}, {0, 0, 0}).empty()) << "no way down a 1 m drop";
    EXPECT_FALSE(mesh->samplePosition({-10, 0, 0}, 0.5f)) << "no ground under the box";

    auto path = mesh->findPath({0, 0, 0}, {10, 0.3f, 0});
    ASSERT_FALSE(path.empty()) << "the low box is a step up";
    EXPECT_NEAR(path.back().y, 0.3f, 0.11f);
}

// Mirroring in x reverses the winding of the triangles but leaves the plane facing up, so winding
// after the transform cannot decide alone which way it faces. Mirroring in y does turn it over.
TEST(NavMeshBuild, PlanesFaceUpThroughMirroredAndTurnedTransforms) {
    struct Case {
        const char* name;
        Mat4 transform;
        bool walkable;
    };
    const Case cases[] = {
        {"mirrored in x", Mat4::trs({}, Quat::identity(), {-1, 1, 1}), true},
        {"mirrored in y", Mat4::trs({}, Quat::identity(), {1, -1, 1}), false}, // its top now faces down
        {"yawed", Mat4::trs({}, Quat::euler(0, 30, 0), {1, 1, 1}), true},
        {"upside down", Mat4::trs({}, Quat::euler(180, 0, 0), {1, 1, 1}), false},
        {"tilted 30 degrees", Mat4::trs({}, Quat::euler(30, 0, 0), {1, 1, 1}), true},
        {"tilted 60 degrees", Mat4::trs({}, Quat::euler(60, 0, 0), {1, 1, 1}), false}, // above 45
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that a line logged by an earlier case cannot satisfy the
        // check below.
        engine::LogCapture capture;
        NavGeometry g;
        g.addPlane(c.transform, {20, 0, 20});
        auto mesh = engine::buildNavMesh(g, {});
        EXPECT_EQ(mesh != nullptr, c.walkable) << c.name;
        if (!c.walkable) {
            EXPECT_TRUE(capture.contains("nothing in the geometry is walkable")) << c.name;
        }
    }
}

TEST(NavMeshBuild, InputsThatCannotBuildGiveNullAndOneErrorLine) {
    struct Case {
        const char* name;
        NavGeometry geometry;
        NavBuildSettings settings;
        const char* message;
    };
    // Starts from the default settings and changes one thing, so that a case can fail for one
    // reason only.
    auto with = [](auto change) {
        NavBuildSettings s;
        change(s);
        return s;
    };
    NavGeometry ok = plane(20);
    NavGeometry badIndex = ok;
    // The plane has 4 vertices, so valid indices are 0 to 3; the message must name both the
    // position, 4, and the value, 99.
    badIndex.indices[4] = 99;
    NavGeometry ragged = ok;
    ragged.indices.pop_back();
    NavGeometry notANumber = ok;
    notANumber.vertices[1].y = std::numeric_limits<float>::quiet_NaN();
    NavGeometry huge;
    huge.addPlane(Mat4::identity(), {5000, 0, 5000});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"no triangles", NavGeometry{}, {}, "the geometry has no triangles"},
        {"index out of range", badIndex, {}, "index 4 is 99, but there are 4 vertices"},
        {"ragged indices", ragged, {}, "not a multiple of three"},
        {"a NaN vertex", notANumber, {}, "a vertex is not a number"},
        {"zero cell size", ok, with([](auto& s) { s.cellSize = 0; }), "cellSize must be above 0"},
        {"NaN cell height", ok, with([&](auto& s) { s.cellHeight = nan; }), "cellHeight must be above 0"},
        {"negative radius", ok, with([](auto& s) { s.agentRadius = -1; }), "agentRadius must be at least 0"},
        {"slope of 90", ok, with([](auto& s) { s.maxSlope = 90; }), "maxSlope must be above 0 and below 90"},
        {"too big for one tile", huge, {}, "more than one tile holds"},
    };
    for (const Case& c : cases) {
        engine::LogCapture capture;
        EXPECT_FALSE(engine::buildNavMesh(c.geometry, c.settings)) << c.name;
        // The count is asserted first because lines()[0] is read next. It also catches a builder
        // that goes on after its first error and logs a second one.
        ASSERT_EQ(capture.lines().size(), 1u) << c.name;
        EXPECT_EQ(capture.lines()[0].rfind("engine: error: nav: cannot build a navigation mesh: ", 0), 0u)
            << capture.lines()[0];
        EXPECT_TRUE(capture.contains(c.message)) << c.name << ": " << capture.lines()[0];
    }
}

TEST(NavMeshBuild, QueriesOffTheMeshAreEmpty) {
    auto mesh = engine::buildNavMesh(plane(20), {});
    ASSERT_TRUE(mesh);
    // The plane ends at x = 10, so the end is 30 m outside it.
    EXPECT_TRUE(mesh->findPath({0, 0, 0}, {40, 0, 0}).empty()) << "the end is off the mesh";
    EXPECT_TRUE(mesh->findPath({0, 30, 0}, {1, 0, 0}).empty()) << "the start is far above it";
    EXPECT_FALSE(mesh->samplePosition({0, 0, 0}, -1.0f));
    EXPECT_FALSE(mesh->samplePosition({std::numeric_limits<float>::quiet_NaN(), 0, 0}, 1.0f));
}

TEST(NavMeshBuild, TwoSeparateAreasHaveNoPathBetweenThem) {
    NavGeometry g;
    g.addPlane(Mat4::translation({-20, 0, 0}), {20, 0, 20});
    g.addPlane(Mat4::translation({20, 0, 0}), {20, 0, 20});
    auto mesh = engine::buildNavMesh(g, {});
    ASSERT_TRUE(mesh);
    // The control for the next line: the same start does have a path within its own plane, so the
    // empty path there comes from the 20 m gap.
    EXPECT_FALSE(mesh->findPath({-20, 0, 0}, {-15, 0, 5}).empty());
    EXPECT_TRUE(mesh->findPath({-20, 0, 0}, {20, 0, 0}).empty());
}

} // namespace
} // namespace navtest
