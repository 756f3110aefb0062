// tests/engine/nav/NavMeshBytesTests.cpp — a mesh to bytes and back; bad bytes fail with one line.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/math/Mat4.hpp"
#include "engine/nav/NavMesh.hpp"
#include "tests/engine/nav/NavFixture.hpp"

namespace navtest {
namespace {

using Bytes = std::vector<uint8_t>;
// In bytes: 4 + 4 + 6 * 4 + 4 + 8 = 44. The Detour tile starts right after it.
constexpr size_t kHeader = 44; // magic, version, six settings, tile size, checksum
// The checksum is the last 8 bytes of the header, so it starts at 44 - 8 = 36.
constexpr size_t kChecksum = 36;

class NavMeshBytes : public ::testing::Test {
protected:
    // Built once and shared, since the tests only read the mesh. If the build fails, the pointer
    // is null, which the round trip test asserts against. The radius differs from the 0.4 m
    // default, so a reader that fell back to default settings would be noticed.
    static void SetUpTestSuite() {
        engine::NavGeometry g;
        g.addPlane(engine::Mat4::identity(), {40, 0, 40});
        g.addObstacleBox(engine::Mat4::translation({0, 1, 0}), {6, 2, 6});
        engine::NavBuildSettings s;
        s.agentRadius = 0.5f;
        mesh_ = engine::buildNavMesh(g, s);
    }
    static void TearDownTestSuite() { mesh_.reset(); }

    // Reads `bytes`; expects failure with exactly one error line containing `reason`.
    static void expectRejected(const Bytes& bytes, const std::string& reason, const std::string& what) {
        engine::LogCapture capture;
        EXPECT_FALSE(engine::NavMesh::deserialize(bytes, "level.nav")) << what;
        ASSERT_EQ(capture.lines().size(), 1u) << what;
        EXPECT_EQ(capture.lines()[0].rfind("engine: error: nav: level.nav: ", 0), 0u) << capture.lines()[0];
        EXPECT_NE(capture.lines()[0].find(reason), std::string::npos) << what << ": " << capture.lines()[0];
    }
    // Rewrites the checksum so that a change inside the tile reaches the tile's own checks.
    static void reseal(Bytes& bytes) {
        // Each byte after the header is xored in and then multiplied, wrapping modulo 2^64. The
        // result has to equal the reader's own sum, or the damaged tiles below would stop at the
        // checksum and not reach the later checks.
        uint64_t h = 1469598103934665603ull;
        for (size_t i = kHeader; i < bytes.size(); ++i) {
            h ^= bytes[i];
            h *= 1099511628211ull;
        }
        // Stored with the lowest byte first, whatever the byte order of the machine.
        for (int k = 0; k < 8; ++k) bytes[kChecksum + k] = static_cast<uint8_t>(h >> (8 * k));
    }

    static inline std::shared_ptr<engine::NavMesh> mesh_;
};

TEST_F(NavMeshBytes, ARoundTripKeepsSettingsAndPaths) {
    ASSERT_TRUE(mesh_);
    Bytes bytes = mesh_->serialize();
    ASSERT_GT(bytes.size(), kHeader);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "VNAV");

    engine::LogCapture capture;
    auto back = engine::NavMesh::deserialize(bytes);
    ASSERT_TRUE(back);
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_EQ(back->settings(), mesh_->settings());
    EXPECT_EQ(back->polygonCount(), mesh_->polygonCount());
    // The straight line between these points runs through the 6 m box, so the compared path has at
    // least one corner.
    const Vec3 from{-15, 0, 1}, to{15, 0, -1};
    auto before = mesh_->findPath(from, to), after = back->findPath(from, to);
    ASSERT_GE(after.size(), 3u);
    // Asserted before the loop, which indexes both paths with the same i.
    ASSERT_EQ(after.size(), before.size());
    // Exact equality is meant: the tile comes back bit for bit, so the same query must give the
    // same floats.
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], before[i]) << "corner " << i;
    EXPECT_EQ(back->serialize(), bytes) << "a read mesh writes the same bytes";
}

TEST_F(NavMeshBytes, RandomBytesAreRejected) {
    // A fixed seed gives the same noise in each run, so a failure can be repeated.
    std::mt19937 random(7);
    // The sizes sit around the limits: nothing, less than a magic, exactly a header, one byte
    // more, and two larger blocks.
    for (size_t size : {0u, 3u, 44u, 45u, 1000u, 20000u}) {
        Bytes bytes(size);
        for (auto& b : bytes) b = static_cast<uint8_t>(random());
        expectRejected(bytes, "not a navigation mesh", "random " + std::to_string(size) + " bytes");
        // The same noise behind a correct magic must still be caught, by a later check.
        if (size >= 4) {
            std::memcpy(bytes.data(), "VNAV", 4);
            engine::LogCapture capture;
            EXPECT_FALSE(engine::NavMesh::deserialize(bytes, "level.nav")) << size;
            // No reason is named here, since the noise decides which check fails first; what
            // counts is that one line is logged.
            EXPECT_EQ(capture.count("engine: error: nav: level.nav: "), 1) << size;
        }
    }
}

TEST_F(NavMeshBytes, TruncatedDataIsRejectedAtEveryLength) {
    const Bytes bytes = mesh_->serialize();
    // Even the shortest cut keeps the 4 magic bytes, so each one gets past the magic check and has
    // to be reported as truncated.
    for (size_t keep :
         {size_t(4), size_t(20), kHeader - 1, kHeader, kHeader + 1, bytes.size() / 2, bytes.size() - 1}) {
        Bytes cut(bytes.begin(), bytes.begin() + static_cast<long>(keep));
        expectRejected(cut, "truncated", "kept " + std::to_string(keep) + " bytes");
    }
}

TEST_F(NavMeshBytes, DamageAndForeignVersionsAreNamed) {
    const Bytes good = mesh_->serialize();
    struct Case {
        const char* name;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*damage)(Bytes&);
        const char* reason;
    };
    const Case cases[] = {
        {"a flipped byte in the tile", [](Bytes& b) { b[b.size() / 2] ^= 0x40; }, "checksum mismatch"},
        {"a later version", [](Bytes& b) { b[4] = 2; }, "format version 2 is not supported"},
        {"a NaN cell size", [](Bytes& b) { std::memset(&b[8], 0xff, 4); }, "bad settings: cellSize"},
        {"bytes after the tile", [](Bytes& b) { b.push_back(0); }, "1 unexpected bytes after the mesh data"},
        // Past the checksum: the tile's own counts and indices are checked before Detour reads them.
        {"a tile that is not Detour's",
         [](Bytes& b) {
             b[kHeader] ^= 0xff;
             reseal(b);
         },
         "not a Detour tile"},
        {"a vertex count larger than the data",
         [](Bytes& b) {
             b[kHeader + 29] += 1; // dtMeshHeader::vertCount, second byte: 256 more vertices
             reseal(b);
         },
         "the tile's counts need"},
        {"a polygon naming a missing vertex",
         [](Bytes& b) {
             int vertCount;
             std::memcpy(&vertCount, &b[kHeader + 28], 4);
             // A vertex is three floats, 12 bytes, and the polygons follow the vertices. With 10
             // vertices the first polygon starts at 44 + 100 + 120 = 264 and its first vertex
             // index at 268.
             const size_t headerSize = 100, firstPoly = kHeader + headerSize + 12 * size_t(vertCount);
             // Together with the next byte this makes index 0x7fff, 32767, far more than this
             // small mesh has vertices.
             b[firstPoly + 4] = 0xff; // dtPoly::verts[0], after firstLink
             b[firstPoly + 5] = 0x7f;
             reseal(b);
         },
         "names a missing vertex"},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy, so that no damage carries over to the next one.
        Bytes bytes = good;
        c.damage(bytes);
        expectRejected(bytes, c.reason, c.name);
    }
}

} // namespace
} // namespace navtest
