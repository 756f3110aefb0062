// engine/nav/NavTypes.hpp — registers the navigation components with the type registry.
#pragma once

namespace engine {

// NavMeshSurface, NavWalkable, NavObstacle and NavAgent, by those names. Call once at start-up.
void registerNavTypes();

} // namespace engine
