// engine/nav/NavObstacle.cpp — an obstacle box as a carved navigation volume.
#include "engine/nav/NavObstacle.hpp"

#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"

namespace engine {

void NavObstacle::reflect(Reflector<NavObstacle>& r) {
    r.field("size", &NavObstacle::size);
}

void NavObstacle::appendTo(NavGeometry& geometry) const {
    geometry.addObstacleBox(transform().localToWorld(), size);
}

} // namespace engine
