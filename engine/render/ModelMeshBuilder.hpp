// engine/render/ModelMeshBuilder.hpp — low-poly solids (boxes, extrusions, lathes), flat-shaded, merged into
// one mesh.
#pragma once
#include "engine/math/Quat.hpp"
#include "engine/math/Vec2.hpp"
#include "engine/math/Vec3.hpp"
#include "engine/render/MeshData.hpp"

#include <optional>
#include <vector>

namespace engine {

// Where a part sits in its model: scaled, then rotated, then moved (as a Transform places a child).
struct PartPlacement {
    Vec3 position{};
    Quat rotation = Quat::identity();
    Vec3 scale{1, 1, 1};
};

// Every part added lands in the one MeshData, so a model of forty parts is one draw. Each face has
// its own vertices and its own normal: the faceted look, and a colour edge where two parts meet.
// Faces are wound by their outward normals (as the built-in primitives are), after the placement,
// so a mirroring scale cannot turn a part inside out. Degenerate triangles are dropped.
class ModelMeshBuilder {
public:
    // What colours a part. A texture coordinate: every vertex of the part takes it, so the part shows
    // that one texel of the material's texture (a palette cell), flat at any distance (with no
    // change of uv across a triangle, the sampler stays on the full-size level). Nothing: the shape's
    // own coordinates, for a tiling texture (see each shape).
    using Paint = std::optional<Vec2>;

    // A box of `size` centred on the origin; `bevel` cuts its edges and corners off by that much
    // (clamped below half the smallest side), a rounded box in the low-poly sense. Own uvs: metres
    // along the face, upright on the walls.
    void addBox(Vec3 size, float bevel, const PartPlacement& at, Paint paint);

    // A simple polygon in the x-y plane (either winding; no edge may cross another) extruded `depth`
    // along z, centred on z = 0, capped at both ends. False, adding nothing, when the profile has fewer
    // than three corners, no area, or crosses itself. Own uvs as for a box.
    bool addExtrusion(const std::vector<Vec2>& profile, float depth, const PartPlacement& at, Paint paint);

    // A profile of (radius, y) points turned about the y axis in `segments` flat facets (at least 3).
    // The surface faces to the right of the profile's direction of travel seen with +radius to the
    // right: a profile from the axis at the bottom, out, up and back to the axis at the top is a
    // closed solid facing out. `inside` turns every face to the axis (a sky seen from within).
    // Own uvs: u once around from +x, v from 0 at the first point to 1 at the last, by length.
    void addLathe(const std::vector<Vec2>& profile, int segments, const PartPlacement& at, Paint paint,
                  bool inside = false);

    const MeshData& mesh() const { return mesh_; }
    MeshData take();

private:
    // A convex planar polygon (corners in order around it, either way), in the part's own space.
    void addPolygon(const std::vector<Vec3>& corners, const std::vector<Vec2>& uvs, Vec3 normal,
                    const PartPlacement& at, const Paint& paint);
    // Triangles whose corners are given in the part's own space, all facing `normal`.
    void addTriangles(const std::vector<Vec3>& corners, const std::vector<Vec2>& uvs,
                      const std::vector<std::uint32_t>& triangles, Vec3 normal, const PartPlacement& at,
                      const Paint& paint);

    MeshData mesh_;
};

} // namespace engine
