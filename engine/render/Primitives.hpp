// engine/render/Primitives.hpp — the built-in meshes: box, plane, sphere, cylinder, cone and capsule.
#pragma once
#include "engine/render/MeshData.hpp"

namespace engine {

// All are centred on the origin with y as their axis, have outward unit normals and texture
// coordinates, and default to unit sizes. Segment counts are clamped to a sensible minimum.

// A box of `size`; each face maps the whole texture, upright as seen from outside (top and bottom
// faces upright seen with +z away from the viewer).
MeshData makeBox(Vec3 size = {1, 1, 1});

// A flat `width` (x) by `depth` (z) plane facing +y, split into `subdivisions` squares a side;
// u runs along +x, v along +z.
MeshData makePlane(float width = 1.0f, float depth = 1.0f, int subdivisions = 1);

// A UV sphere; `segments` around y, `rings` from pole to pole. u runs once around, v pole to pole.
MeshData makeSphere(float radius = 0.5f, int segments = 24, int rings = 16);

// A capped cylinder `height` tall along y; smooth sides, flat caps.
MeshData makeCylinder(float radius = 0.5f, float height = 1.0f, int segments = 24);

// A cone with its base (capped) at y = -height/2 and its tip at +height/2.
MeshData makeCone(float radius = 0.5f, float height = 1.0f, int segments = 24);

// A capsule `height` tall from tip to tip (at least 2 * radius) along y; `rings` per hemisphere.
MeshData makeCapsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int rings = 8);

} // namespace engine
