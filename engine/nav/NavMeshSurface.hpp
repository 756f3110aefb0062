// engine/nav/NavMeshSurface.hpp — a level's navigation mesh, built from the walkable markers under it.
#pragma once
#include <memory>

#include "engine/core/Component.hpp"
#include "engine/nav/NavMesh.hpp"
#include "engine/nav/NavMeshData.hpp"

namespace engine {

template <class T>
class Reflector;
class NavSystem;

// Placed on a level's root object. Each time it becomes live (scene load, level activation) it
// gathers every enabled NavWalkable and NavObstacle on active objects of its subtree (itself
// included) and hands them to the world's NavSystem, which builds the mesh or takes it from its cache
// when the same surface object has the same geometry and settings; agents then walk on it until it
// stops being live. To rebuild after moving markers at run time, disable and enable it again.
class NavMeshSurface : public Component {
public:
    float cellSize = 0.3f;
    float cellHeight = 0.2f;
    float agentRadius = 0.4f;
    float agentHeight = 2.0f;
    float maxClimb = 0.5f;
    float maxSlope = 45.0f; // degrees

    static void reflect(Reflector<NavMeshSurface>& r);
    ~NavMeshSurface() override;

    NavBuildSettings buildSettings() const;
    // The walkable triangles and obstacles of the live subtree, in world space, as now.
    NavGeometry collectGeometry() const;
    // The mesh agents walk on; null while not live, without a NavSystem, or when the build failed.
    const std::shared_ptr<NavMesh>& navMesh() const { return mesh_; }

protected:
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

private:
    friend class NavSystem;
    NavSystem* system_ = nullptr; // the system it is registered with, while live
    std::shared_ptr<NavMesh> mesh_;
};

} // namespace engine
