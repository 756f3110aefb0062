// engine/render/Primitives.cpp — the built-in meshes, generated as rows of vertices joined into triangles.
#include "engine/render/Primitives.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

constexpr float pi = 3.14159265358979323846f;

std::uint32_t addVertex(MeshData& m, Vec3 p, Vec3 n, Vec2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return std::uint32_t(m.positions.size() - 1);
}

// Every generator goes through here: the winding is taken from the vertex normals, so all shapes
// share one rule (clockwise seen from the front) and no generator can get a face backwards. Triangles
// of no area (the collapsed ones at poles and tips) are dropped.
void addTriangle(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    Vec3 face = cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (face.lengthSquared() < 1e-14f) return;
    if (dot(face, m.normals[a] + m.normals[b] + m.normals[c]) < 0.0f) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

void addQuad(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    addTriangle(m, a, b, c);
    addTriangle(m, a, c, d);
}

// Joins consecutive rows of `columns + 1` vertices (the last column repeats the first position
// with u = 1, so the texture seam has its own vertices).
void joinRows(MeshData& m, std::uint32_t firstVertex, int rows, int columns) {
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            std::uint32_t a = firstVertex + std::uint32_t(r * (columns + 1) + c);
            std::uint32_t up = a + std::uint32_t(columns + 1);
            addQuad(m, a, a + 1, up + 1, up);
        }
}

// A flat disc cap at height y facing `facing` (+1 up, -1 down); planar texture coordinates.
void addCap(MeshData& m, float radius, float y, float facing, int segments) {
    Vec3 n{0, facing, 0};
    std::uint32_t centre = addVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
    for (int i = 0; i <= segments; ++i) {
        float t = 2.0f * pi * float(i) / float(segments);
        float cx = std::cos(t), sz = std::sin(t);
        // From below, +x is on the viewer's left: mirror u so the bottom cap is not seen reversed.
        addVertex(m, {radius * cx, y, radius * sz}, n, {0.5f + 0.5f * cx * facing, 0.5f + 0.5f * sz});
    }
    for (int i = 0; i < segments; ++i)
        addTriangle(m, centre, centre + 1 + std::uint32_t(i), centre + 2 + std::uint32_t(i));
}

// Rows of a surface of revolution about y: each profile point gives a ring of vertices.
struct ProfilePoint {
    float radius;
    float y;
    float normalRadial; // the profile normal: outward part ...
    float normalY;      // ... and vertical part
    float v;
};

void addRevolution(MeshData& m, const std::vector<ProfilePoint>& profile, int segments) {
    std::uint32_t first = std::uint32_t(m.positions.size());
    for (const ProfilePoint& p : profile)
        for (int i = 0; i <= segments; ++i) {
            // The seam (u = 0 and 1) is at the back (+z) and u = 0.5 faces -z; the angle turns so
            // that u grows left to right seen from outside.
            float t = pi * 0.5f + 2.0f * pi * float(i) / float(segments);
            float cx = std::cos(t), sz = std::sin(t);
            addVertex(m, {p.radius * cx, p.y, p.radius * sz},
                      Vec3{p.normalRadial * cx, p.normalY, p.normalRadial * sz}.normalized(),
                      {float(i) / float(segments), p.v});
        }
    joinRows(m, first, int(profile.size()), segments);
}

// A ring of latitude at angle `phi` (-pi/2 south pole .. pi/2 north pole); the poles are exact so
// their collapsed triangles are recognised as such.
ProfilePoint latitude(float radius, float phi, float yOffset, float v) {
    float c = std::cos(phi), s = std::sin(phi);
    if (phi <= -pi * 0.5f + 1e-6f) c = 0.0f, s = -1.0f;
    if (phi >= pi * 0.5f - 1e-6f) c = 0.0f, s = 1.0f;
    return {radius * c, yOffset + radius * s, c, s, v};
}

} // namespace

MeshData makeBox(Vec3 size) {
    MeshData m;
    Vec3 h = size * 0.5f;
    struct Face {
        Vec3 normal;
        Vec3 up; // the face's up as seen from outside
    };
    const Face faces[] = {{{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}},
                          {{0, -1, 0}, {0, 0, 1}}, {{0, 0, 1}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}}};
    for (const Face& f : faces) {
        // Looking along -normal in a left-handed frame, the viewer's right is cross(normal, up).
        Vec3 right = cross(f.normal, f.up);
        Vec3 c = scale(f.normal, h);
        Vec3 r = scale(right, h);
        Vec3 u = scale(f.up, h);
        std::uint32_t a = addVertex(m, c - r - u, f.normal, {0, 0});
        std::uint32_t b = addVertex(m, c + r - u, f.normal, {1, 0});
        std::uint32_t cc = addVertex(m, c + r + u, f.normal, {1, 1});
        std::uint32_t d = addVertex(m, c - r + u, f.normal, {0, 1});
        addQuad(m, a, b, cc, d);
    }
    return m;
}

MeshData makePlane(float width, float depth, int subdivisions) {
    subdivisions = std::max(subdivisions, 1);
    MeshData m;
    for (int z = 0; z <= subdivisions; ++z)
        for (int x = 0; x <= subdivisions; ++x) {
            float u = float(x) / float(subdivisions), v = float(z) / float(subdivisions);
            addVertex(m, {(u - 0.5f) * width, 0, (v - 0.5f) * depth}, {0, 1, 0}, {u, v});
        }
    joinRows(m, 0, subdivisions + 1, subdivisions);
    return m;
}

MeshData makeSphere(float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {
        float v = float(r) / float(rings);
        profile.push_back(latitude(radius, -pi * 0.5f + pi * v, 0.0f, v));
    }
    MeshData m;
    addRevolution(m, profile, segments);
    return m;
}

MeshData makeCylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    float h = height * 0.5f;
    MeshData m;
    addRevolution(m, {{radius, -h, 1, 0, 0}, {radius, h, 1, 0, 1}}, segments);
    addCap(m, radius, h, 1.0f, segments);
    addCap(m, radius, -h, -1.0f, segments);
    return m;
}

MeshData makeCone(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    float h = height * 0.5f;
    MeshData m;
    // The side's normal leans up by the slope: (height, radius) is perpendicular to (radius, -height).
    addRevolution(m, {{radius, -h, height, radius, 0}, {0, h, height, radius, 1}}, segments);
    addCap(m, radius, -h, -1.0f, segments);
    return m;
}

MeshData makeCapsule(float radius, float height, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 1);
    float straight = std::max(height - 2.0f * radius, 0.0f); // the cylinder between the hemispheres
    float c = straight * 0.5f;
    // v follows the profile's length so the texture is not stretched on the straight part.
    float total = pi * radius + straight;
    float quarter = pi * radius * 0.5f;
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {
        float a = float(r) / float(rings);
        profile.push_back(latitude(radius, -pi * 0.5f + pi * 0.5f * a, -c, quarter * a / total));
    }
    for (int r = 0; r <= rings; ++r) {
        float a = float(r) / float(rings);
        profile.push_back(latitude(radius, pi * 0.5f * a, c, (quarter + straight + quarter * a) / total));
    }
    MeshData m;
    addRevolution(m, profile, segments);
    return m;
}

} // namespace engine
