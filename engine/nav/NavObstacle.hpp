// engine/nav/NavObstacle.hpp — a box cut out of the navigation mesh of the NavMeshSurface above it.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/math/Vec3.hpp"
#include "engine/nav/NavMeshData.hpp"

namespace engine {

template <class T>
class Reflector;

// Static: read when the surface above builds its mesh. It is not solid geometry itself: it cuts the
// floors where a standing agent would reach into the box (from an agent height below its bottom up
// to its top), and agents keep the build radius away from the cut. A floor above its top stays.
class NavObstacle : public Component {
public:
    Vec3 size{1.0f, 1.0f, 1.0f}; // full extents around the object's origin, in the object's local units

    static void reflect(Reflector<NavObstacle>& r);

    void appendTo(NavGeometry& geometry) const;
};

} // namespace engine
