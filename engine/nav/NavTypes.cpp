// engine/nav/NavTypes.cpp — the navigation components by their scene-data names.
#include "engine/nav/NavTypes.hpp"

#include "engine/data/TypeRegistry.hpp"
#include "engine/nav/NavAgent.hpp"
#include "engine/nav/NavMeshSurface.hpp"
#include "engine/nav/NavObstacle.hpp"
#include "engine/nav/NavWalkable.hpp"

namespace engine {

// Ties each component class to a literal name that scene data refers to, so renaming a class in
// C++ must leave its string unchanged or existing scenes stop matching.
void registerNavTypes() {
    TypeRegistry::add<NavMeshSurface>("NavMeshSurface");
    TypeRegistry::add<NavWalkable>("NavWalkable");
    TypeRegistry::add<NavObstacle>("NavObstacle");
    TypeRegistry::add<NavAgent>("NavAgent");
}

} // namespace engine
