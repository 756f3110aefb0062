// engine/nav/NavWalkable.cpp — a walkable box or plane as navigation geometry.
#include "engine/nav/NavWalkable.hpp"

#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"

namespace engine {

void NavWalkable::reflect(Reflector<NavWalkable>& r) {
    r.field("shape", &NavWalkable::shape).field("size", &NavWalkable::size);
}

void NavWalkable::appendTo(NavGeometry& geometry) const {
    Mat4 m = transform().localToWorld();
    if (shape == Shape::Plane)
        geometry.addPlane(m, size);
    else
        geometry.addBox(m, size);
}

} // namespace engine
