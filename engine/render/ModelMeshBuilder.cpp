// engine/render/ModelMeshBuilder.cpp — faces placed, wound by their normals, and appended to one mesh.
#include "engine/render/ModelMeshBuilder.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

// Turns boxes, extruded outlines and turned profiles into flat-shaded triangles gathered in one
// mesh. Each shape works out its faces and their outward normals in the part's own space, then
// passes them through addPolygon, or straight to addTriangles for extrusion caps, which may be
// concave. addTriangles is the one place that writes to mesh_: it applies the placement, gives the
// face its own vertices and winds the triangles to agree with the normal. The shapes may therefore
// list corners in either direction, but a wrong normal turns a face round. Parts accumulate until
// take() hands the mesh over and empties the builder.
constexpr float pi = 3.14159265358979323846f;

// Planar coordinates in metres for a face of the given normal: upright on walls (v is height), along
// x and z on floors and roofs.
Vec2 planarUv(Vec3 p, Vec3 n) {
    // The largest part of the normal names the axis to drop. Ties go to the floor case first, so a
    // 45 degree bevel between a top and a wall is mapped by x and z.
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    if (ay >= ax && ay >= az) return {p.x, p.z};
    if (ax >= az) return {p.z, p.y};
    return {p.x, p.y};
}

std::vector<Vec2> planarUvs(const std::vector<Vec3>& corners, Vec3 n) {
    std::vector<Vec2> uvs;
    uvs.reserve(corners.size());
    for (Vec3 p : corners) uvs.push_back(planarUv(p, n));
    return uvs;
}

// Corners of a convex face in any order, sorted round their centre (the box's faces come as sets).
std::vector<Vec3> aroundCentre(std::vector<Vec3> corners, Vec3 normal) {
    Vec3 centre{};
    for (Vec3 p : corners) centre += p;
    centre = centre / float(corners.size());
    // The helper axis must not be near parallel to the normal, or the cross product would shrink
    // towards zero and give no usable tangent. Past 0.9 along x, y is taken instead.
    Vec3 other = std::fabs(normal.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    Vec3 t1 = cross(normal, other).normalized();
    Vec3 t2 = cross(normal, t1);
    // The angle in the t1, t2 plane orders the corners. Where the order starts and which way it
    // runs do not matter, since addTriangles settles the winding.
    std::sort(corners.begin(), corners.end(), [&](Vec3 a, Vec3 b) {
        return std::atan2(dot(a - centre, t2), dot(a - centre, t1)) <
               std::atan2(dot(b - centre, t2), dot(b - centre, t1));
    });
    return corners;
}

float cross2(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Shoelace sum, positive for a counter-clockwise outline. The unit square (0,0), (1,0), (1,1),
// (0,1) gives terms 0, 1, 1, 0, halved to an area of 1.
float signedArea(const std::vector<Vec2>& poly) {
    float area = 0.0f;
    for (std::size_t i = 0; i < poly.size(); ++i) area += cross2(poly[i], poly[(i + 1) % poly.size()]);
    return area * 0.5f;
}

bool insideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // Counter-clockwise triangle: inside or on an edge when on the left of all three.
    return cross2(b - a, p - a) >= 0.0f && cross2(c - b, p - b) >= 0.0f && cross2(a - c, p - c) >= 0.0f;
}

// True only for a proper crossing: c and d lie strictly on opposite sides of ab, and a and b of
// cd. A zero means a touch or a shared line and does not count, so outlines with a slit get
// through to triangulate.
bool segmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    const float d1 = cross2(b - a, c - a), d2 = cross2(b - a, d - a);
    const float d3 = cross2(d - c, a - c), d4 = cross2(d - c, b - c);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}

// Ear clipping of a counter-clockwise simple polygon; false when it finds no ear (not simple).
bool triangulate(const std::vector<Vec2>& poly, std::vector<std::uint32_t>& out) {
    // Indices into poly of the corners not yet cut off. Triangles are written with these, so they
    // stay valid for the full corner list.
    std::vector<std::uint32_t> left(poly.size());
    for (std::uint32_t i = 0; i < left.size(); ++i) left[i] = i;
    while (left.size() > 3) {
        bool clipped = false;
        // Stops at the first ear, because erasing from left changes the neighbours. Each outer
        // pass removes one corner or returns false, so the loop ends.
        for (std::size_t i = 0; i < left.size() && !clipped; ++i) {
            const std::uint32_t ia = left[(i + left.size() - 1) % left.size()], ib = left[i],
                                ic = left[(i + 1) % left.size()];
            const Vec2 a = poly[ia], b = poly[ib], c = poly[ic];
            const float turn = cross2(b - a, c - b);
            if (turn < 0.0f) continue; // a reflex corner is no ear
            bool empty = true;
            for (std::uint32_t j : left) {
                if (j == ia || j == ib || j == ic) continue;
                const Vec2 p = poly[j];
                // A corner at the same place as one of the ear's (a slit) does not block it.
                if ((p.x == a.x && p.y == a.y) || (p.x == b.x && p.y == b.y) || (p.x == c.x && p.y == c.y))
                    continue;
                // A straight corner (turn of zero) skips this test and is removed without being
                // blocked, as it covers no area.
                if (turn > 0.0f && insideTriangle(p, a, b, c)) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            if (turn > 0.0f) out.insert(out.end(), {ia, ib, ic}); // a straight corner adds no triangle
            left.erase(left.begin() + std::ptrdiff_t(i));
            clipped = true;
        }
        // out may already hold some triangles here; addExtrusion discards its local list on false.
        if (!clipped) return false;
    }
    out.insert(out.end(), {left[0], left[1], left[2]});
    return true;
}

} // namespace

MeshData ModelMeshBuilder::take() {
    MeshData out = std::move(mesh_);
    // A moved-from mesh has no promised contents, so it is reset to let the next part start from
    // index 0.
    mesh_ = {};
    return out;
}

// Needs one uv per corner unless paint is set, and a non-zero scale on each axis, since the normal
// is divided by it.
void ModelMeshBuilder::addTriangles(const std::vector<Vec3>& corners, const std::vector<Vec2>& uvs,
                                    const std::vector<std::uint32_t>& triangles, Vec3 normal,
                                    const PartPlacement& at, const Paint& paint) {
    // Normals go through the inverse transpose of the placement: the rotation of the normal divided
    // by the scale, which keeps a squashed sphere's facets lit as their new slopes say.
    const Vec3 n = (at.rotation * Vec3{normal.x / at.scale.x, normal.y / at.scale.y, normal.z / at.scale.z})
                       .normalized();
    // Taken before the corners are pushed: the incoming indices count from 0 within this part and
    // are shifted by it.
    const auto first = std::uint32_t(mesh_.positions.size());
    std::vector<Vec3> placed;
    placed.reserve(corners.size());
    for (std::size_t i = 0; i < corners.size(); ++i) {
        placed.push_back(at.position + at.rotation * scale(corners[i], at.scale));
        mesh_.positions.push_back(placed.back());
        mesh_.normals.push_back(n);
        mesh_.uvs.push_back(paint ? *paint : uvs[i]);
    }
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        std::uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        // Measured on the placed corners, so a mirroring scale is seen as it ends up. With scale.x
        // = -1 both the face and its normal change sides, the corner order comes out reversed, and
        // the swap below puts it right.
        const Vec3 face = cross(placed[b] - placed[a], placed[c] - placed[a]);
        // The cross product is twice the triangle's area, so this drops areas below about 5e-7.
        // Only the indices are skipped; the vertices stay.
        if (face.lengthSquared() < 1e-12f) continue;
        if (dot(face, n) < 0.0f) std::swap(b, c);
        mesh_.indices.insert(mesh_.indices.end(), {first + a, first + b, first + c});
    }
}

void ModelMeshBuilder::addPolygon(const std::vector<Vec3>& corners, const std::vector<Vec2>& uvs, Vec3 normal,
                                  const PartPlacement& at, const Paint& paint) {
    std::vector<std::uint32_t> fan;
    // A fan from corner 0, right only for convex faces: four corners give (0, 1, 2) and (0, 2, 3).
    for (std::uint32_t i = 1; i + 1 < corners.size(); ++i) fan.insert(fan.end(), {0u, i, i + 1});
    addTriangles(corners, uvs, fan, normal, at, paint);
}

void ModelMeshBuilder::addBox(Vec3 size, float bevel, const PartPlacement& at, Paint paint) {
    const float h[3] = {size.x * 0.5f, size.y * 0.5f, size.z * 0.5f};
    // Staying just under half the smallest side leaves each inset face some width. A 1 x 2 x 4 box
    // with a bevel of 5 gets 0.4995. size must not be negative, as clamp needs an upper bound of
    // at least 0.
    const float b = std::clamp(bevel, 0.0f, std::min({h[0], h[1], h[2]}) * 0.999f);
    auto point = [](float x, float y, float z) { return Vec3{x, y, z}; };
    auto axisVec = [](int axis, float s) {
        Vec3 v{};
        (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = s;
        return v;
    };
    auto coords = [&](int axis, float value, Vec3& p) { (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = value; };
    auto face = [&](std::vector<Vec3> corners, Vec3 n) {
        // Sorting comes before planarUvs so that each coordinate lines up with its corner.
        corners = aroundCentre(std::move(corners), n);
        addPolygon(corners, planarUvs(corners, n), n, at, paint);
    };
    // The six faces, inset by the bevel.
    for (int a = 0; a < 3; ++a)
        for (float s : {-1.0f, 1.0f}) {
            const int u = (a + 1) % 3, v = (a + 2) % 3;
            std::vector<Vec3> corners;
            for (float su : {-1.0f, 1.0f})
                for (float sv : {-1.0f, 1.0f}) {
                    Vec3 p = point(0, 0, 0);
                    coords(a, s * h[a], p);
                    coords(u, su * (h[u] - b), p);
                    coords(v, sv * (h[v] - b), p);
                    corners.push_back(p);
                }
            face(corners, axisVec(a, s));
        }
    // Without a bevel the strips and corner triangles would have no width.
    if (b <= 0.0f) return;
    // The twelve edge strips between two faces ...
    for (int a = 0; a < 3; ++a) {
        // t is the axis the edge runs along. The pairs (a, c) come out as xy, yz and zx, once
        // each, and four sign choices per pair make the twelve edges.
        const int c = (a + 1) % 3, t = (a + 2) % 3;
        for (float sa : {-1.0f, 1.0f})
            for (float sc : {-1.0f, 1.0f}) {
                std::vector<Vec3> corners;
                for (float st : {-1.0f, 1.0f}) {
                    // p is a corner of the inset face on axis a and q its counterpart on the face
                    // on axis c, so the strip meets both faces without a gap.
                    Vec3 p{}, q{};
                    coords(a, sa * h[a], p);
                    coords(c, sc * (h[c] - b), p);
                    coords(t, st * (h[t] - b), p);
                    coords(a, sa * (h[a] - b), q);
                    coords(c, sc * h[c], q);
                    coords(t, st * (h[t] - b), q);
                    corners.push_back(p);
                    corners.push_back(q);
                }
                // The bevel takes the same length off both axes, so the strip's normal lies
                // exactly halfway between the two faces.
                face(corners, (axisVec(a, sa) + axisVec(c, sc)).normalized());
            }
    }
    // ... and the eight corner triangles between three.
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                // One inset corner from each of the three faces that meet here. The equal cut on
                // each axis makes (sx, sy, sz) the normal's direction.
                std::vector<Vec3> corners = {{sx * h[0], sy * (h[1] - b), sz * (h[2] - b)},
                                             {sx * (h[0] - b), sy * h[1], sz * (h[2] - b)},
                                             {sx * (h[0] - b), sy * (h[1] - b), sz * h[2]}};
                face(corners, Vec3{sx, sy, sz}.normalized());
            }
}

bool ModelMeshBuilder::addExtrusion(const std::vector<Vec2>& profile, float depth, const PartPlacement& at,
                                    Paint paint) {
    if (profile.size() < 3) return false;
    std::vector<Vec2> poly = profile;
    const float area = signedArea(poly);
    if (std::fabs(area) < 1e-8f) return false;
    // Both the ear test in triangulate and the wall normals below rely on counter-clockwise order.
    if (area < 0.0f) std::reverse(poly.begin(), poly.end());
    const std::size_t n = poly.size();
    // Tests each pair of edges that share no corner; j starts at i + 2 because neighbouring edges
    // always meet.
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue; // neighbours through the closing edge
            if (segmentsCross(poly[i], poly[(i + 1) % n], poly[j], poly[(j + 1) % n])) return false;
        }
    std::vector<std::uint32_t> triangles;
    // The last check that can fail. Nothing has been added to mesh_ before this point, which keeps
    // a rejected profile from leaving half a part.
    if (!triangulate(poly, triangles)) return false;

    const float z = depth * 0.5f;
    for (float side : {-1.0f, 1.0f}) {
        std::vector<Vec3> corners;
        corners.reserve(poly.size());
        for (Vec2 p : poly) corners.push_back({p.x, p.y, side * z});
        // Both caps use the same triangle list; the normal's sign makes addTriangles wind them
        // opposite ways.
        addTriangles(corners, planarUvs(corners, {0, 0, side}), triangles, {0, 0, side}, at, paint);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = poly[i], b = poly[(i + 1) % n];
        const Vec2 d = b - a;
        // A repeated point gives an edge with no direction, hence no normal to compute.
        if (d.x == 0.0f && d.y == 0.0f) continue;
        // Counter-clockwise: the outside is on the right of each edge.
        const Vec3 normal = Vec3{d.y, -d.x, 0}.normalized();
        const std::vector<Vec3> corners = {{a.x, a.y, -z}, {b.x, b.y, -z}, {b.x, b.y, z}, {a.x, a.y, z}};
        addPolygon(corners, planarUvs(corners, normal), normal, at, paint);
    }
    return true;
}

void ModelMeshBuilder::addLathe(const std::vector<Vec2>& profile, int segments, const PartPlacement& at,
                                Paint paint, bool inside) {
    if (profile.size() < 2) return;
    segments = std::max(segments, 3);
    // Length travelled along the profile up to each point, which spreads v by distance and not by
    // point count. For (0,0), (1,0), (1,2), (0,2) it holds 0, 1, 3, 4, so v becomes 0, 0.25, 0.75,
    // 1.
    std::vector<float> along(profile.size(), 0.0f);
    for (std::size_t i = 1; i < profile.size(); ++i)
        along[i] =
            along[i - 1] + std::hypot(profile[i].x - profile[i - 1].x, profile[i].y - profile[i - 1].y);
    const float total = along.back() > 0.0f ? along.back() : 1.0f;
    auto ring = [](Vec2 p, float angle) { return Vec3{p.x * std::cos(angle), p.y, p.x * std::sin(angle)}; };
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        const Vec2 p0 = profile[i], p1 = profile[i + 1];
        const float dr = p1.x - p0.x, dy = p1.y - p0.y;
        if (dr == 0.0f && dy == 0.0f) continue;
        for (int k = 0; k < segments; ++k) {
            const float t0 = 2.0f * pi * float(k) / float(segments),
                        t1 = 2.0f * pi * float(k + 1) / float(segments);
            // The facet is flat, so its direction is that of its middle angle. For a profile going
            // straight up at radius 1, dr is 0 and want points away from the axis.
            const float mid = (t0 + t1) * 0.5f;
            // The profile's right-hand side, turned to the facet's angle: its sign picks the facet's face.
            Vec3 want{dy * std::cos(mid), -dr, dy * std::sin(mid)};
            std::vector<Vec3> corners = {ring(p0, t0), ring(p0, t1), ring(p1, t1), ring(p1, t0)};
            // The cross product of the diagonals still works when one end lies on the axis and the
            // quad shrinks to a triangle. If it comes out near zero, each half of the quad is
            // tried in turn.
            Vec3 normal = cross(corners[2] - corners[0], corners[3] - corners[1]);
            if (normal.lengthSquared() < 1e-12f)
                normal = cross(corners[1] - corners[0], corners[2] - corners[0]);
            if (normal.lengthSquared() < 1e-12f)
                normal = cross(corners[2] - corners[0], corners[3] - corners[0]);
            normal = normal.normalized();
            if (dot(normal, want) < 0.0f) normal = -normal;
            // Flipped only after the normal has been matched to want, otherwise that test would
            // undo it. addTriangles then winds the facet to suit.
            if (inside) normal = -normal;
            // The last facet ends at u = 1, not back at 0, so the texture does not run backwards
            // across the seam.
            const float u0 = float(k) / float(segments), u1 = float(k + 1) / float(segments);
            const float v0 = along[i] / total, v1 = along[i + 1] / total;
            addPolygon(corners, {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}, normal, at, paint);
        }
    }
}

} // namespace engine
