// engine/nav/NavMeshData.cpp — boxes, planes and obstacle volumes as navigation geometry; its hash.
#include "engine/nav/NavMeshData.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace engine {

namespace {

// Corner i of a box has local coordinates (±x, ±y, ±z) by bits 0, 1 and 2 of i.
std::array<Vec3, 8> boxCorners(const Mat4& m, Vec3 size) {
    std::array<Vec3, 8> out;
    Vec3 h = size * 0.5f;
    for (int i = 0; i < 8; ++i)
        out[i] = m.transformPoint({i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
    return out;
}

// Appends a quad (a cycle of four corners) as two triangles whose normal points along `outward`.
// Winding is decided in world space, so mirrored transforms (a negative scale) still face right.
void addQuad(NavGeometry& g, const std::array<Vec3, 4>& q, Vec3 outward) {
    auto base = static_cast<uint32_t>(g.vertices.size());
    for (Vec3 v : q) g.vertices.push_back(v);
    Vec3 n = cross(q[1] - q[0], q[2] - q[0]);
    bool flip = dot(n, outward) < 0.0f;
    const uint32_t order[2][6] = {{0, 1, 2, 0, 2, 3}, {0, 2, 1, 0, 3, 2}};
    for (uint32_t k : order[flip ? 1 : 0]) g.indices.push_back(base + k);
}

// The direction a local axis points to in world space (zero for a zero scale on that axis).
Vec3 worldDirection(const Mat4& m, Vec3 localAxis) {
    return m.transformPoint(localAxis) - m.transformPoint({});
}

// Convex hull of points (Andrew's monotone chain), counter-clockwise in (x, y).
std::vector<Vec2> convexHull(std::vector<Vec2> p) {
    std::sort(p.begin(), p.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    p.erase(std::unique(p.begin(), p.end()), p.end());
    if (p.size() < 3) return p;
    auto turn = [](Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    std::vector<Vec2> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && turn(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    for (size_t i = p.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && turn(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    h.resize(k - 1);
    return h;
}

struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* data, size_t n) {
        auto* b = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    void f(float x) {
        if (x == 0.0f) x = 0.0f; // -0 and +0 build the same mesh
        uint32_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        bytes(&bits, sizeof bits);
    }
    void u(uint64_t x) { bytes(&x, sizeof x); }
};

} // namespace

void NavGeometry::addBox(const Mat4& m, Vec3 size) {
    auto c = boxCorners(m, size);
    addQuad(*this, {c[1], c[3], c[7], c[5]}, worldDirection(m, {1, 0, 0}));
    addQuad(*this, {c[0], c[4], c[6], c[2]}, worldDirection(m, {-1, 0, 0}));
    addQuad(*this, {c[2], c[6], c[7], c[3]}, worldDirection(m, {0, 1, 0}));
    addQuad(*this, {c[0], c[1], c[5], c[4]}, worldDirection(m, {0, -1, 0}));
    addQuad(*this, {c[4], c[5], c[7], c[6]}, worldDirection(m, {0, 0, 1}));
    addQuad(*this, {c[0], c[2], c[3], c[1]}, worldDirection(m, {0, 0, -1}));
}

void NavGeometry::addPlane(const Mat4& m, Vec3 size) {
    auto c = boxCorners(m, {size.x, 0.0f, size.z});
    addQuad(*this, {c[0], c[4], c[5], c[1]}, worldDirection(m, {0, 1, 0}));
}

void NavGeometry::addObstacleBox(const Mat4& m, Vec3 size) {
    auto c = boxCorners(m, size);
    NavVolume v;
    v.minY = v.maxY = c[0].y;
    std::vector<Vec2> flat;
    for (Vec3 p : c) {
        flat.push_back({p.x, p.z});
        v.minY = std::min(v.minY, p.y);
        v.maxY = std::max(v.maxY, p.y);
    }
    v.footprint = convexHull(std::move(flat));
    if (v.footprint.size() >= 3) obstacles.push_back(std::move(v));
}

uint64_t hashNavMeshData(const NavGeometry& g, const NavBuildSettings& s) {
    Fnv h;
    h.u(g.vertices.size());
    for (Vec3 v : g.vertices) {
        h.f(v.x);
        h.f(v.y);
        h.f(v.z);
    }
    h.u(g.indices.size());
    h.bytes(g.indices.data(), g.indices.size() * sizeof(uint32_t));
    h.u(g.obstacles.size());
    for (const NavVolume& o : g.obstacles) {
        h.u(o.footprint.size());
        for (Vec2 p : o.footprint) {
            h.f(p.x);
            h.f(p.y);
        }
        h.f(o.minY);
        h.f(o.maxY);
    }
    for (float x : {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.maxClimb, s.maxSlope}) h.f(x);
    return h.h;
}

} // namespace engine
