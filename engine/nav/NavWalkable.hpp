// engine/nav/NavWalkable.hpp — marks an object's box or plane as walkable static geometry for the
// NavMeshSurface above it.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/math/Vec3.hpp"
#include "engine/nav/NavMeshData.hpp"

namespace engine {

template <class T>
class Reflector;

// Read when the surface above builds its mesh (it becomes live); changing it later takes effect the
// next time that surface becomes live. Only enabled markers on objects active in the hierarchy count.
class NavWalkable : public Component {
public:
    enum class Shape { Box = 0, Plane = 1 };

    Shape shape = Shape::Box;    // scene data: 0 box, 1 plane
    Vec3 size{1.0f, 1.0f, 1.0f}; // box: full extents around the object's origin; plane: x by z (y unused)

    static void reflect(Reflector<NavWalkable>& r);

    // Adds this marker's triangles, through the object's world transform.
    void appendTo(NavGeometry& geometry) const;
};

} // namespace engine
