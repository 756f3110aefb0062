// engine/math/Frustum.hpp — the clip volume of a view-projection as six planes, to skip what a camera
// cannot see.
#pragma once
#include "engine/math/Mat4.hpp"
#include "engine/math/Vec3.hpp"

#include <array>

namespace engine {

// A plane as a unit normal pointing into the volume and an offset: dot(normal, p) + offset >= 0 inside.
struct Plane {
    Vec3 normal;
    float offset = 0.0f;
};

struct Frustum {
    std::array<Plane, 6> planes; // left, right, bottom, top, near, far
};

// The planes of the volume that `viewProjection` maps into GL's clip cube (-w..w on every axis), for
// perspective and orthographic projections alike. A degenerate matrix gives planes that cull nothing.
Frustum frustumOf(const Mat4& viewProjection);

// True when the sphere lies wholly outside the volume. Conservative: a sphere near a corner, outside
// the volume but not wholly behind any one plane, counts as inside.
bool sphereOutside(const Frustum& frustum, Vec3 centre, float radius);

} // namespace engine
