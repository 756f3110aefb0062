// engine/nav/DetourBackend.cpp — the one file that sees Recast, Detour and DetourCrowd: the mesh build,
// its queries and bytes, and its crowd.
#include "engine/nav/NavMesh.hpp"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"

namespace engine {

namespace {

// Turns triangles into a walkable Detour tile and answers point, path and crowd questions about
// it. buildNavMesh takes the geometry through Recast's voxel, region and polygon stages and packs
// a tile; deserialize arrives at the same point from checked bytes. Both hand the tile to
// DetourState::open, which takes it over. Path and crowd calls snap their points to the mesh
// first. Paths and remaining distances are worked out in scratch buffers shared by the whole mesh,
// so such calls must not overlap across threads, even though they are const. The crowd walks on
// the same mesh and appears with the first agent.
constexpr unsigned short kWalkFlag = 1; // on every polygon: the default filter skips polygons with no flag
constexpr int kQueryNodes = 4096;       // search nodes of a query: a 100 m level needs a few hundred
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxStraight = 256;
constexpr int kMaxGridCells = 4096 * 4096; // one tile: vertex coordinates are 16-bit cell indices
constexpr unsigned char kAvoidanceSlot = 0;
constexpr unsigned char kCrowdFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS |
                                      DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE |
                                      DT_CROWD_SEPARATION;

// The container around Detour's tile: "VNAV", version, settings, tile size, tile checksum, tile.
constexpr char kMagic[4] = {'V', 'N', 'A', 'V'};
constexpr uint32_t kFormatVersion = 1;
// 44 bytes. The fields start at 0 (magic), 4 (version), 8 (six settings), 32 (tile size) and 36
// (checksum), and the tile follows at 44. deserialize reads by these offsets, so a change here
// must be made there and in serialize too.
constexpr size_t kHeaderSize = 4 + 4 + 6 * 4 + 4 + 8;

// Detour takes points as pointers to three floats. The array lives inside this object, so the
// pointer is good only as long as the F3 is.
struct F3 {
    float v[3];
    explicit F3(Vec3 p) : v{p.x, p.y, p.z} {}
};
Vec3 vec(const float* p) {
    return {p[0], p[1], p[2]};
}

// Mixes in one byte at a time, so the order of bytes counts, and relies on unsigned wrap-around.
// Both constants are part of the file format: with others, files already written would fail the
// checksum test in deserialize.
uint64_t fnv1a(const uint8_t* data, size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) {
        h ^= data[i];
        h *= 1099511628211ull;
    }
    return h;
}

std::string number(double x) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", x);
    return buf;
}

// Why settings cannot build a mesh; empty when they can.
std::string settingsProblem(const NavBuildSettings& s) {
    // One allowed range per setting. The upper bound is always excluded; the lower one is allowed
    // only where minInclusive is set, as for a radius or climb of zero.
    struct Check {
        const char* name;
        float value;
        float min;
        bool minInclusive;
        float max;
    };
    const Check checks[] = {
        {"cellSize", s.cellSize, 0.0f, false, 1e3f},      {"cellHeight", s.cellHeight, 0.0f, false, 1e3f},
        {"agentRadius", s.agentRadius, 0.0f, true, 1e3f}, {"agentHeight", s.agentHeight, 0.0f, false, 1e3f},
        {"maxClimb", s.maxClimb, 0.0f, true, 1e3f},       {"maxSlope", s.maxSlope, 0.0f, false, 90.0f},
    };
    for (const Check& c : checks) {
        // The finite test rejects NaN and infinity. A cellSize of 0 fails with "cellSize must be
        // above 0 and below 1000 (is 0)", while an agentRadius of 0 passes.
        bool ok = std::isfinite(c.value) && (c.minInclusive ? c.value >= c.min : c.value > c.min) &&
                  c.value < c.max;
        if (!ok)
            return std::string(c.name) + " must be " + (c.minInclusive ? "at least " : "above ") +
                   number(c.min) + " and below " + number(c.max) + " (is " + number(c.value) + ")";
    }
    return {};
}

// Recast reports failures through its context; keep the last error for our own line.
class BuildContext : public rcContext {
public:
    // Passing true switches logging on; with it off, Recast would not call doLog and lastError
    // would stay empty.
    BuildContext() : rcContext(true) {}
    std::string lastError;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        // A later error replaces an earlier one, so a failed step reports the last thing Recast
        // said.
        if (category == RC_LOG_ERROR) lastError.assign(msg, static_cast<size_t>(std::max(len, 0)));
    }
};

// Lets unique_ptr release each Recast object with its own free function, so every early return in
// buildNavMesh cleans up the stages made so far.
template <class T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
using HeightfieldPtr = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using CompactPtr =
    std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContoursPtr = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using DetailPtr = std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// Returns a null that converts to the builder's shared_ptr, so that a failing step can log and
// leave in one return statement.
std::nullptr_t buildError(const std::string& what) {
    Log::error("nav: cannot build a navigation mesh: " + what);
    return nullptr;
}

} // namespace

// Everything Detour holds for one mesh: the mesh, a query with its scratch buffers, and the crowd.
struct DetourState {
    NavBuildSettings settings;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    dtCrowd* crowd = nullptr; // allocated on the first agent
    // Kept in step by addCrowdAgent, removeCrowdAgent and releaseCrowd; updateCrowd uses it to
    // skip a crowd with nobody in it.
    int crowdAgents = 0;
    // Scratch sized once, so that queries and the crowd's per-frame reads never allocate.
    std::vector<dtPolyRef> path = std::vector<dtPolyRef>(kMaxPathPolys);
    // Three floats per corner; the flags and refs below run parallel to it, one entry per corner.
    std::vector<float> straight = std::vector<float>(3 * kMaxStraight);
    std::vector<unsigned char> straightFlags = std::vector<unsigned char>(kMaxStraight);
    std::vector<dtPolyRef> straightRefs = std::vector<dtPolyRef>(kMaxStraight);

    DetourState() = default;
    // The raw pointers are owned, so a copy would free them a second time.
    DetourState(const DetourState&) = delete;
    DetourState& operator=(const DetourState&) = delete;
    // The crowd and the query were set up on the mesh and point into it, so they go first.
    ~DetourState() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh); // frees the tile data too (DT_TILE_FREE_DATA)
    }

    // The whole level is a single tile, at index 0. The cast selects the const overload of
    // getTile, the public one.
    const dtMeshTile* tile() const { return static_cast<const dtNavMesh*>(mesh)->getTile(0); }

    // Takes ownership of dtAlloc'ed tile data; false (data freed) when Detour refuses it.
    bool open(unsigned char* data, int size, std::string& error) {
        mesh = dtAllocNavMesh();
        query = dtAllocNavMeshQuery();
        if (!mesh || !query) {
            dtFree(data);
            error = "out of memory";
            return false;
        }
        // The mesh owns the bytes only once init succeeds, so a refused tile is freed here by
        // hand.
        if (dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
            dtFree(data);
            error = "Detour refused the tile (too many polygons for one tile?)";
            return false;
        }
        // From here on the mesh owns the tile. A failure must not free the data: the destructor
        // does that when the caller drops this state.
        if (dtStatusFailed(query->init(mesh, kQueryNodes))) {
            error = "Detour could not make a query";
            return false;
        }
        return true;
    }

    // The polygon and point nearest `p` within `distance` (a box search, then a true distance check).
    bool nearest(Vec3 p, float distance, dtPolyRef& ref, float out[3]) const {
        // Written as a negation so that a NaN distance is refused as well as a negative one.
        if (!(distance >= 0.0f) || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return false;
        F3 center(p);
        const float half[3] = {distance, distance, distance};
        ref = 0;
        // Detour can succeed without finding anything, which it shows by leaving the reference at
        // zero.
        if (dtStatusFailed(query->findNearestPoly(center.v, half, &filter, &ref, out)) || !ref) return false;
        // The corners of the search box lie about 1.73 times `distance` away, so a hit in the box
        // may still be too far. The small allowance keeps a point on the mesh from failing through
        // rounding when `distance` is 0.
        return dtVdistSqr(center.v, out) <= distance * distance + 1e-6f;
    }

    // Does nothing when a crowd exists. After a failure the pointer is null again, so a later call
    // starts afresh and agent() goes on refusing every id.
    bool ensureCrowd() {
        if (crowd) return true;
        crowd = dtAllocCrowd();
        if (!crowd || !crowd->init(NavMesh::kMaxCrowdAgents, NavMesh::kMaxCrowdAgentRadius, mesh)) {
            dtFreeCrowd(crowd);
            crowd = nullptr;
            Log::error("nav: cannot make a crowd for the navigation mesh (out of memory)");
            return false;
        }
        // One avoidance setting for every agent: medium quality, which holds 200 agents to a small cost.
        dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(kAvoidanceSlot);
        p.velBias = 0.5f;
        p.adaptiveDivs = 5;
        p.adaptiveRings = 2;
        p.adaptiveDepth = 2;
        // The values above were changed in a copy, and the crowd takes them only through this
        // call. Fields not named keep what Detour put there.
        crowd->setObstacleAvoidanceParams(kAvoidanceSlot, &p);
        return true;
    }

    // The gate that methods taking an id go through: no crowd, an id out of range and a free slot
    // all give null. Ids are slot indices, so one kept after removal may later name a different
    // agent.
    const dtCrowdAgent* agent(int id) const {
        if (!crowd || id < 0 || id >= NavMesh::kMaxCrowdAgents) return nullptr;
        const dtCrowdAgent* a = crowd->getAgent(id);
        return a && a->active ? a : nullptr;
    }
};

namespace {

dtCrowdAgentParams crowdParams(const NavCrowdParams& in) {
    dtCrowdAgentParams p{};
    // The crowd was created for agents up to this maximum radius, so larger ones are cut down to
    // it.
    p.radius = std::clamp(in.radius, 0.01f, NavMesh::kMaxCrowdAgentRadius);
    p.height = std::max(in.height, 0.01f);
    p.maxAcceleration = std::max(in.maxAcceleration, 0.0f);
    p.maxSpeed = std::max(in.maxSpeed, 0.0f);
    // Both ranges grow with the agent: a radius of 0.5 looks 6 units around for neighbours and 15
    // units along its path for shortcuts.
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = kCrowdFlags;
    p.obstacleAvoidanceType = kAvoidanceSlot;
    p.queryFilterType = 0;
    p.userData = nullptr;
    return p;
}

// Why Detour's tile bytes cannot be used; empty when every count, index and offset is in range, so
// that Detour never reads outside the buffer.
std::string tileProblem(const uint8_t* data, size_t size) {
    if (size < sizeof(dtMeshHeader)) return "the mesh data is shorter than its header";
    dtMeshHeader h;
    // Copied out rather than cast, because the bytes come from a caller's buffer and may not be
    // aligned for the struct. The reads below do the same.
    std::memcpy(&h, data, sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC) return "the mesh data is not a Detour tile";
    if (h.version != DT_NAVMESH_VERSION)
        return "the tile is version " + std::to_string(h.version) + ", this build reads " +
               std::to_string(DT_NAVMESH_VERSION);
    // Caps every count at 4194304 before any arithmetic, which keeps the 64-bit sizes below from
    // overflowing.
    constexpr int kMaxCount = 1 << 22;
    const int counts[] = {h.polyCount,       h.vertCount,      h.maxLinkCount, h.detailMeshCount,
                          h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
    for (int c : counts)
        if (c < 0 || c > kMaxCount) return "the tile has an impossible count (" + std::to_string(c) + ")";
    // With no off-mesh links, the index where they would begin has to equal the polygon count.
    if (h.offMeshConCount != 0 || h.offMeshBase != h.polyCount) return "the tile has off-mesh links";
    if (h.maxLinkCount < 1) return "the tile has no room for links";
    if (h.detailMeshCount != h.polyCount) return "the tile's detail mesh does not match its polygons";
    const float floats[] = {h.walkableHeight, h.walkableRadius, h.walkableClimb, h.bmin[0], h.bmin[1],
                            h.bmin[2],        h.bmax[0],        h.bmax[1],       h.bmax[2], h.bvQuantFactor};
    for (float f : floats)
        if (!std::isfinite(f)) return "the tile has a value that is not a number";
    for (int k = 0; k < 3; ++k)
        if (h.bmin[k] > h.bmax[k]) return "the tile's bounds are inverted";
    // The scale is only needed when there are nodes, so a tile without a bounding-volume tree may
    // leave it at zero.
    if (h.bvNodeCount > 0 && !(h.bvQuantFactor > 0.0f)) return "the tile's bounding volumes have no scale";

    // Rounds up to a multiple of four, as Detour does for each section: 5 becomes 8, and 8 stays
    // 8.
    auto align = [](int64_t x) { return (x + 3) & ~int64_t(3); };
    const int64_t headerSize = align(sizeof(dtMeshHeader));
    const int64_t vertsSize = align(int64_t(sizeof(float)) * 3 * h.vertCount);
    const int64_t polysSize = align(int64_t(sizeof(dtPoly)) * h.polyCount);
    const int64_t linksSize = align(int64_t(sizeof(dtLink)) * h.maxLinkCount);
    const int64_t detailMeshesSize = align(int64_t(sizeof(dtPolyDetail)) * h.detailMeshCount);
    const int64_t detailVertsSize = align(int64_t(sizeof(float)) * 3 * h.detailVertCount);
    const int64_t detailTrisSize = align(int64_t(4) * h.detailTriCount);
    const int64_t bvSize = align(int64_t(sizeof(dtBVNode)) * h.bvNodeCount);
    const int64_t expected = headerSize + vertsSize + polysSize + linksSize + detailMeshesSize +
                             detailVertsSize + detailTrisSize + bvSize;
    // An exact match is required, so sizes that are too small and too large both fail. Only after
    // this test may the section pointers below be formed, since it proves that all of them lie
    // within the buffer.
    if (expected != static_cast<int64_t>(size))
        return "the tile's counts need " + std::to_string(expected) + " bytes, it has " +
               std::to_string(size);

    const uint8_t* verts = data + headerSize;
    const uint8_t* polys = verts + vertsSize;
    // Steps over the links as well as the polygons: Detour fills that section itself when the tile
    // is added, so its contents are not checked.
    const uint8_t* detailMeshes = polys + polysSize + linksSize;
    const uint8_t* detailVerts = detailMeshes + detailMeshesSize;
    const uint8_t* detailTris = detailVerts + detailVertsSize;
    const uint8_t* bv = detailTris + detailTrisSize;

    // Walks two arrays in one loop, counting single floats: the first 3 * vertCount values are
    // polygon vertices, the rest detail vertices.
    for (int64_t i = 0; i < 3 * int64_t(h.vertCount) + 3 * int64_t(h.detailVertCount); ++i) {
        float f;
        std::memcpy(&f, (i < 3 * h.vertCount ? verts + 4 * i : detailVerts + 4 * (i - 3 * h.vertCount)), 4);
        if (!std::isfinite(f)) return "the tile has a vertex that is not a number";
    }
    for (int i = 0; i < h.polyCount; ++i) {
        dtPoly p;
        std::memcpy(&p, polys + sizeof(dtPoly) * i, sizeof p);
        if (p.getType() != DT_POLYTYPE_GROUND || p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON)
            return "polygon " + std::to_string(i) + " is malformed";
        for (int j = 0; j < p.vertCount; ++j) {
            if (p.verts[j] >= h.vertCount) return "polygon " + std::to_string(i) + " names a missing vertex";
            unsigned short n = p.neis[j];
            // Neighbours are numbered from 1, and 0 marks an edge with none, so a value equal to
            // polyCount is valid: with 10 polygons, 10 means polygon 9. Values with the external
            // bit set describe a tile border, not a polygon index.
            if (!(n & DT_EXT_LINK) && n > h.polyCount)
                return "polygon " + std::to_string(i) + " names a missing neighbour";
        }
        dtPolyDetail d;
        std::memcpy(&d, detailMeshes + sizeof(dtPolyDetail) * i, sizeof d);
        // Widened to 64 bits first, so a huge base cannot wrap round and look small.
        if (int64_t(d.vertBase) + d.vertCount > h.detailVertCount ||
            int64_t(d.triBase) + d.triCount > h.detailTriCount)
            return "the detail mesh of polygon " + std::to_string(i) + " is out of range";
        for (int t = 0; t < d.triCount; ++t) {
            const uint8_t* tri = detailTris + 4 * (int64_t(d.triBase) + t);
            // Detail triangles number the polygon's own corners first and its extra detail
            // vertices after them: four corners and two extra vertices allow 0 to 5. The fourth
            // byte of each triangle is not an index and is left alone.
            for (int k = 0; k < 3; ++k)
                if (tri[k] >= p.vertCount + d.vertCount)
                    return "a detail triangle of polygon " + std::to_string(i) + " names a missing vertex";
        }
    }
    for (int i = 0; i < h.bvNodeCount; ++i) {
        dtBVNode n;
        std::memcpy(&n, bv + sizeof(dtBVNode) * i, sizeof n);
        // A node with i >= 0 is a leaf naming a polygon. A negative i tells the search how many
        // nodes to skip when the box misses, so its size may not exceed the node count.
        if (n.i >= 0 ? n.i >= h.polyCount : (n.i < -h.bvNodeCount))
            return "bounding volume " + std::to_string(i) + " is out of range";
    }
    return {};
}

// Little-endian writers into a buffer sized up front.
uint8_t* putU32(uint8_t* out, uint32_t x) {
    // Shifting instead of copying memory gives the same file on any host: 0x11223344 is written as
    // 44 33 22 11.
    for (int k = 0; k < 4; ++k) *out++ = static_cast<uint8_t>(x >> (8 * k));
    return out;
}
uint8_t* putU64(uint8_t* out, uint64_t x) {
    return putU32(putU32(out, static_cast<uint32_t>(x)), static_cast<uint32_t>(x >> 32));
}
uint8_t* putF32(uint8_t* out, float f) {
    uint32_t x;
    std::memcpy(&x, &f, 4);
    return putU32(out, x);
}
uint32_t getU32(const uint8_t* p) {
    // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 128 or more
    // would run into the sign bit.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint64_t getU64(const uint8_t* p) {
    return uint64_t(getU32(p)) | uint64_t(getU32(p + 4)) << 32;
}
float getF32(const uint8_t* p) {
    uint32_t x = getU32(p);
    float f;
    std::memcpy(&f, &x, 4);
    return f;
}

} // namespace

// ---------------------------------------------------------------- building

std::shared_ptr<NavMesh> buildNavMesh(const NavGeometry& geometry, const NavBuildSettings& s) {
    if (std::string problem = settingsProblem(s); !problem.empty()) return buildError(problem);
    if (geometry.indices.empty()) return buildError("the geometry has no triangles");
    if (geometry.indices.size() % 3 != 0)
        return buildError("the geometry has " + std::to_string(geometry.indices.size()) +
                          " indices, not a multiple of three");
    const size_t vertexCount = geometry.vertices.size();
    // Keeps the vertex count, and with it every index checked below, within the range of the ints
    // that Recast takes.
    if (vertexCount > size_t(1) << 30) return buildError("the geometry has too many vertices");
    for (size_t i = 0; i < geometry.indices.size(); ++i)
        if (geometry.indices[i] >= vertexCount)
            return buildError("index " + std::to_string(i) + " is " + std::to_string(geometry.indices[i]) +
                              ", but there are " + std::to_string(vertexCount) + " vertices");
    std::vector<float> verts;
    verts.reserve(3 * vertexCount);
    for (Vec3 v : geometry.vertices) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return buildError("a vertex is not a number");
        verts.insert(verts.end(), {v.x, v.y, v.z});
    }
    std::vector<int> tris(geometry.indices.begin(), geometry.indices.end());
    const int nv = static_cast<int>(vertexCount);
    const int nt = static_cast<int>(tris.size() / 3);

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Each rounding errs on the strict side: an agent never gets less headroom or clearance, nor
    // more climb, than asked for. Height 1.8 over cells of 0.25 is 7.2 and becomes 8, climb 0.4 is
    // 1.6 and becomes 1, and radius 0.4 over cells of 0.3 is 1.33 and becomes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    // Areas are counted in cells, so their real size follows cellSize. At 0.25, an isolated patch
    // under 64 cells, or 4 square units, is dropped, and regions under 400 cells, or 25 square
    // units, are merged into neighbours where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    // Zero turns height sampling inside polygons off, which happens for cells smaller than 0.15:
    // 0.1 gives 0.6 and so 0, while 0.25 gives 1.5.
    cfg.detailSampleDist = s.cellSize * 6.0f < 0.9f ? 0.0f : s.cellSize * 6.0f;
    cfg.detailSampleMaxError = s.cellHeight;
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    // A cell of margin around the geometry so its outer cells are not clipped. The floor of the grid
    // sits half a cell below the lowest geometry, which makes the voxel tops round to the nearest cell
    // instead of up: the mesh is lowered by that half cell below, so heights come out centred.
    const float halfCell = 0.5f * s.cellHeight;
    cfg.bmin[0] -= s.cellSize;
    cfg.bmin[2] -= s.cellSize;
    cfg.bmax[0] += s.cellSize;
    cfg.bmax[2] += s.cellSize;
    cfg.bmin[1] -= halfCell;
    cfg.bmax[1] += s.agentHeight + s.cellHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Multiplied in 64 bits because the product of two large sides overflows an int. At a cellSize
    // of 0.25 the limit is a square of about 1024 units a side, margin included.
    if (int64_t(cfg.width) * cfg.height > kMaxGridCells || cfg.width >= 0xffff || cfg.height >= 0xffff)
        return buildError("the level is " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) +
                          " cells, more than one tile holds; use a larger cellSize");
    if ((cfg.bmax[1] - cfg.bmin[1]) / cfg.ch >= RC_SPAN_MAX_HEIGHT)
        return buildError("the level is too tall for cellHeight " + number(s.cellHeight));

    BuildContext ctx;
    // Reads lastError at the moment of the call, so it must be called right after the step that
    // failed.
    auto failed = [&](const char* step) {
        return buildError(std::string(step) + " failed" +
                          (ctx.lastError.empty() ? "" : ": " + ctx.lastError));
    };

    HeightfieldPtr solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return failed("making the heightfield");
    // Every triangle starts as unwalkable, and the next call marks only those no steeper than the
    // slope limit. The others are still rasterised, as obstacles.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *solid,
                              cfg.walkableClimb))
        return failed("rasterising the geometry");
    // The order matters: the first filter makes low obstacles such as kerbs walkable, and the next
    // two then take away ledges and places without headroom, whoever marked them.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    CompactPtr chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return failed("compacting the heightfield");
    solid.reset();
    // Obstacles are marked before erosion, so the agent radius is kept clear around them too. A floor
    // is cut where an agent standing on it would reach into the volume: from an agent height below it.
    for (const NavVolume& o : geometry.obstacles) {
        // Fewer than three corners enclose no area, so such a volume is passed over without an
        // error.
        if (o.footprint.size() < 3) continue;
        std::vector<float> poly;
        // The footprint is a ground plan: its y is the world's z. The height is left at zero
        // because the vertical range is passed separately.
        for (Vec2 p : o.footprint) poly.insert(poly.end(), {p.x, 0.0f, p.y});
        // With an agentHeight of 2, a volume from 1 to 3 cuts floors between -1 and 3. The
        // footprint is taken as convex, so a concave one has to be split by the caller.
        rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(o.footprint.size()), o.minY - s.agentHeight,
                             o.maxY, RC_NULL_AREA, *chf);
    }
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return failed("eroding by the agent radius");
    // The regions are grown from this distance field, so it has to be built after the last change
    // to the walkable areas and before rcBuildRegions.
    if (!rcBuildDistanceField(&ctx, *chf)) return failed("the distance field");
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return failed("the regions");

    ContoursPtr cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return failed("the contours");
    PolyMeshPtr pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return failed("the polygons");
    DetailPtr dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return failed("the detail mesh");
    // Recast succeeds even when nothing is left to walk on. Stopping here also guarantees the
    // first polygon that the lift measurement below reads.
    if (pmesh->npolys == 0) return buildError("nothing in the geometry is walkable for this agent");
    if (pmesh->nverts >= 0xffff) return buildError("the level has too many vertices for one tile");

    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = kWalkFlag;
    // Recast lifts the detail vertices a cell height above the polygon corners (Detour keeps the
    // corners from the polygon mesh and the rest from the detail mesh, so the surface would step). The
    // first vertices of each detail sub-mesh are its polygon's corners: the lift is measured there and
    // removed, together with the half cell of the grid floor.
    float detailOffset = 0.0f;
    if (dmesh->nmeshes > 0) {
        // One corner of the first polygon stands for the whole mesh: the lift is taken to be the
        // same everywhere.
        const unsigned short* corner = &pmesh->polys[0];
        float polyY = pmesh->bmin[1] + pmesh->verts[corner[0] * 3 + 1] * pmesh->ch;
        detailOffset = dmesh->verts[dmesh->meshes[0] * 3 + 1] - polyY;
    }
    // With cells 0.25 high, a corner at 1.0 appears in the detail mesh at 1.25. The offset is then
    // 0.25, and the vertex drops by 0.375 to 0.875, the height the corner gets from the lowered
    // bounds below.
    for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[i * 3 + 1] -= detailOffset + halfCell;

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // These three are in world units, unlike the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    // Polygon corners are stored as cell counts above bmin, so lowering the bounds lowers all
    // corners by the same half cell as the detail vertices.
    params.bmin[1] -= halfCell;
    params.bmax[1] -= halfCell;
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize))
        return buildError("Detour could not pack the polygons into a tile");

    auto state = std::make_unique<DetourState>();
    state->settings = s;
    std::string error;
    // The tile data passes to the state here. On failure nothing is left to free: open or the
    // state's destructor has done it.
    if (!state->open(data, dataSize, error)) return buildError(error);
    return std::shared_ptr<NavMesh>(new NavMesh(std::move(state)));
}

// ---------------------------------------------------------------- the mesh and its queries

NavMesh::NavMesh(std::unique_ptr<DetourState> state) : state_(std::move(state)) {}
// Defined here because DetourState must be a complete type where it is deleted.
NavMesh::~NavMesh() = default;

const NavBuildSettings& NavMesh::settings() const {
    return state_->settings;
}
int NavMesh::polygonCount() const {
    const dtMeshTile* t = state_->tile();
    return t && t->header ? t->header->polyCount : 0;
}
Vec3 NavMesh::boundsMin() const {
    const dtMeshTile* t = state_->tile();
    return t && t->header ? vec(t->header->bmin) : Vec3{};
}
Vec3 NavMesh::boundsMax() const {
    const dtMeshTile* t = state_->tile();
    return t && t->header ? vec(t->header->bmax) : Vec3{};
}

std::optional<Vec3> NavMesh::samplePosition(Vec3 point, float maxDistance) const {
    dtPolyRef ref = 0;
    float out[3];
    if (!state_->nearest(point, maxDistance, ref, out)) return std::nullopt;
    return vec(out);
}

std::vector<Vec3> NavMesh::findPath(Vec3 from, Vec3 to, float snapDistance) const {
    DetourState& st = *state_;
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    if (!st.nearest(from, snapDistance, startRef, start) || !st.nearest(to, snapDistance, endRef, end))
        return {};
    int polys = 0;
    dtStatus status =
        st.query->findPath(startRef, endRef, start, end, &st.filter, st.path.data(), &polys, kMaxPathPolys);
    // When the goal cannot be reached, Detour still succeeds with a path to the polygon nearest
    // it. Comparing the last polygon turns that into no path at all, and does the same for a route
    // cut off at kMaxPathPolys.
    if (dtStatusFailed(status) || polys == 0 || st.path[polys - 1] != endRef) return {};
    int corners = 0;
    status =
        st.query->findStraightPath(start, end, st.path.data(), polys, st.straight.data(),
                                   st.straightFlags.data(), st.straightRefs.data(), &corners, kMaxStraight);
    if (dtStatusFailed(status)) return {};
    std::vector<Vec3> out;
    out.reserve(static_cast<size_t>(corners));
    for (int i = 0; i < corners; ++i) {
        float* p = &st.straight[3 * i];
        // Corners lie on polygon edges, whose heights are coarser than the detail surface.
        float h = 0.0f;
        // The final corner carries no polygon reference, so it keeps the height found when the
        // goal was snapped. A failed lookup leaves the corner as it was.
        if (st.straightRefs[i] && dtStatusSucceed(st.query->getPolyHeight(st.straightRefs[i], p, &h)))
            p[1] = h;
        out.push_back(vec(p));
    }
    return out;
}

// ---------------------------------------------------------------- bytes

std::vector<uint8_t> NavMesh::serialize() const {
    const dtMeshTile* t = state_->tile();
    if (!t || !t->data) return {};
    const auto size = static_cast<size_t>(t->dataSize);
    std::vector<uint8_t> out(kHeaderSize + size);
    uint8_t* p = out.data();
    std::memcpy(p, kMagic, 4);
    p = putU32(p + 4, kFormatVersion);
    const NavBuildSettings& s = state_->settings;
    // The same order as `fields` in deserialize; changing one without the other would swap
    // settings silently whenever the values still pass their range checks.
    for (float f : {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.maxClimb, s.maxSlope})
        p = putF32(p, f);
    p = putU32(p, static_cast<uint32_t>(size));
    // Covers the tile only. The settings are outside it, so deserialize has to check their ranges
    // separately.
    p = putU64(p, fnv1a(t->data, size));
    std::memcpy(p, t->data, size);
    return out;
}

std::shared_ptr<NavMesh> NavMesh::deserialize(std::span<const uint8_t> bytes, std::string_view source) {
    auto fail = [&](const std::string& what) -> std::shared_ptr<NavMesh> {
        Log::error("nav: " + std::string(source) + ": " + what);
        return nullptr;
    };
    // The magic is tested before the full header length, so a short file of another kind is
    // reported as foreign rather than truncated.
    if (bytes.size() < 4 || std::memcmp(bytes.data(), kMagic, 4) != 0)
        return fail("not a navigation mesh (no \"VNAV\" header)");
    if (bytes.size() < kHeaderSize)
        return fail("truncated: " + std::to_string(bytes.size()) + " bytes, the header alone needs " +
                    std::to_string(kHeaderSize));
    const uint8_t* p = bytes.data();
    uint32_t version = getU32(p + 4);
    if (version != kFormatVersion)
        return fail("format version " + std::to_string(version) +
                    " is not supported (this build reads version " + std::to_string(kFormatVersion) + ")");
    NavBuildSettings s;
    float* fields[] = {&s.cellSize, &s.cellHeight, &s.agentRadius, &s.agentHeight, &s.maxClimb, &s.maxSlope};
    // Reads the floats at offsets 8, 12, 16, 20, 24 and 28.
    for (int i = 0; i < 6; ++i) *fields[i] = getF32(p + 8 + 4 * i);
    if (std::string problem = settingsProblem(s); !problem.empty()) return fail("bad settings: " + problem);
    const size_t tileSize = getU32(p + 32);
    const size_t present = bytes.size() - kHeaderSize;
    if (tileSize > present)
        return fail("truncated: the header promises " + std::to_string(tileSize) + " bytes of mesh data, " +
                    std::to_string(present) + " follow");
    if (tileSize < present)
        return fail(std::to_string(present - tileSize) + " unexpected bytes after the mesh data");
    const uint8_t* tile = p + kHeaderSize;
    // Runs before the structural check so that damage is reported as damage. The structural check
    // is still needed, because a matching checksum says nothing about whether the indices are in
    // range.
    if (getU64(p + 36) != fnv1a(tile, tileSize)) return fail("checksum mismatch: the mesh data is damaged");
    if (std::string problem = tileProblem(tile, tileSize); !problem.empty()) return fail(problem);

    // Detour releases the tile with its own allocator, and the input bytes belong to the caller,
    // so the mesh needs a copy made with dtAlloc.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(tileSize), DT_ALLOC_PERM));
    if (!data) return fail("out of memory");
    std::memcpy(data, tile, tileSize);
    auto state = std::make_unique<DetourState>();
    state->settings = s;
    std::string error;
    if (!state->open(data, static_cast<int>(tileSize), error)) return fail(error);
    return std::shared_ptr<NavMesh>(new NavMesh(std::move(state)));
}

// ---------------------------------------------------------------- the crowd

int NavMesh::addCrowdAgent(Vec3 position, const NavCrowdParams& params, float snapDistance) {
    DetourState& st = *state_;
    dtPolyRef ref = 0;
    float at[3];
    // Snapping comes first, so a position off the mesh returns -1 without creating a crowd.
    if (!st.nearest(position, snapDistance, ref, at) || !st.ensureCrowd()) return -1;
    dtCrowdAgentParams p = crowdParams(params);
    int id = st.crowd->addAgent(at, &p);
    // A full crowd returns a negative id, which must not be counted.
    if (id >= 0) ++st.crowdAgents;
    return id;
}

void NavMesh::removeCrowdAgent(int id) {
    // Without this test, removing the same id twice would lower the count twice, and updateCrowd
    // could stop while agents remain.
    if (!state_->agent(id)) return;
    state_->crowd->removeAgent(id);
    --state_->crowdAgents;
}

void NavMesh::setCrowdAgentParams(int id, const NavCrowdParams& params) {
    if (!state_->agent(id)) return;
    dtCrowdAgentParams p = crowdParams(params);
    state_->crowd->updateAgentParameters(id, &p);
}

bool NavMesh::setCrowdAgentTarget(int id, Vec3 target, float snapDistance, Vec3* snapped) {
    DetourState& st = *state_;
    dtPolyRef ref = 0;
    float at[3];
    if (!st.agent(id) || !st.nearest(target, snapDistance, ref, at)) return false;
    // This only files the request: the route is found during later updateCrowd calls, and until
    // then crowdAgent reports Pending. `snapped` is written only on success.
    if (!st.crowd->requestMoveTarget(id, ref, at)) return false;
    if (snapped) *snapped = vec(at);
    return true;
}

void NavMesh::clearCrowdAgentTarget(int id) {
    if (state_->agent(id)) state_->crowd->resetMoveTarget(id);
}

void NavMesh::haltCrowdAgent(int id) {
    if (!state_->agent(id)) return;
    dtCrowdAgent* a = state_->crowd->getEditableAgent(id);
    // Clears the actual, the avoidance-adjusted and the desired velocity, so the next update does
    // not start from the old motion. The target is left alone: an agent that still has one will
    // set off again.
    dtVset(a->vel, 0, 0, 0);
    dtVset(a->nvel, 0, 0, 0);
    dtVset(a->dvel, 0, 0, 0);
    a->desiredSpeed = 0;
}

void NavMesh::updateCrowd(float seconds) {
    // A zero, negative or NaN step does nothing.
    if (state_->crowd && state_->crowdAgents > 0 && seconds > 0) state_->crowd->update(seconds, nullptr);
}

NavCrowdAgent NavMesh::crowdAgent(int id, float arriveDistance) const {
    NavCrowdAgent out;
    // An unknown id gives a default-constructed result, so callers should check the id elsewhere
    // if they need to tell the cases apart.
    const dtCrowdAgent* a = state_->agent(id);
    if (!a) return out;
    out.position = vec(a->npos);
    out.velocity = vec(a->vel);
    out.partial = a->partial;
    switch (a->targetState) {
    case DT_CROWDAGENT_TARGET_VALID:
        out.path = NavPathState::Valid;
        break;
    case DT_CROWDAGENT_TARGET_FAILED:
        out.path = NavPathState::Failed;
        break;
    case DT_CROWDAGENT_TARGET_REQUESTING:
    case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
    case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
        out.path = NavPathState::Pending;
        break;
    default:
        out.path = NavPathState::None;
        break;
    }
    if (out.path == NavPathState::Valid) {
        // The crowd drops corners within a centimetre of the agent: no corners left means it is there.
        if (a->ncorners == 0) {
            out.atEnd = true;
        } else if (a->cornerFlags[a->ncorners - 1] & DT_STRAIGHTPATH_END) {
            // The agent holds only its next few corners, so the length can be summed only when the
            // last of them is the end of the path. With 0.3 to the first corner and 0.4 on to the
            // end, an arriveDistance of 0.5 gives 0.7 and no arrival. The loop stops once the
            // limit is passed.
            float length = dtVdist(a->npos, a->cornerVerts);
            for (int i = 1; i < a->ncorners && length <= arriveDistance; ++i)
                length += dtVdist(&a->cornerVerts[3 * (i - 1)], &a->cornerVerts[3 * i]);
            out.atEnd = length <= arriveDistance;
        }
    }
    return out;
}

float NavMesh::crowdAgentRemainingDistance(int id) const {
    DetourState& st = *state_;
    const dtCrowdAgent* a = st.agent(id);
    // Zero also stands for an unknown id, no target and a path still being found, so by itself it
    // does not mean arrival.
    if (!a || a->targetState != DT_CROWDAGENT_TARGET_VALID || a->corridor.getPathCount() == 0) return 0.0f;
    int corners = 0;
    // Straightens the whole remaining corridor, since the agent's own corner list covers only the
    // next few turns. This overwrites the scratch buffers that findPath uses.
    dtStatus status = st.query->findStraightPath(
        a->npos, a->corridor.getTarget(), a->corridor.getPath(), a->corridor.getPathCount(),
        st.straight.data(), st.straightFlags.data(), st.straightRefs.data(), &corners, kMaxStraight);
    // Falls back to the straight line to the target, which is never longer than the real route.
    if (dtStatusFailed(status) || corners == 0) return dtVdist(a->npos, a->corridor.getTarget());
    float length = dtVdist(a->npos, &st.straight[0]);
    for (int i = 1; i < corners; ++i) length += dtVdist(&st.straight[3 * (i - 1)], &st.straight[3 * i]);
    return length;
}

int NavMesh::crowdAgentCount() const {
    return state_->crowdAgents;
}

void NavMesh::releaseCrowd() {
    // Ends every agent at once, so ids handed out earlier become invalid. The mesh stays usable,
    // and the next addCrowdAgent makes a new crowd.
    dtFreeCrowd(state_->crowd);
    state_->crowd = nullptr;
    state_->crowdAgents = 0;
}

} // namespace engine
