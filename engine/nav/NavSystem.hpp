// engine/nav/NavSystem.hpp — a world's navigation: live surfaces and their meshes, the crowds that
// move the agents each frame, and path queries.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/math/Vec3.hpp"
#include "engine/nav/NavMesh.hpp"

namespace engine {

class NavAgent;
class NavMeshSurface;
class Object;
class World;

// One per world. Install it once the world exists and destroy it before the world (it removes its
// frame hook from the world); surfaces and agents already live when it is installed are adopted.
//
// The crowds step in FramePhase::Physics (frame step 4), after the hooks installed before this one
// (install physics first), with the frame's game delta: nothing moves at time scale 0, and a slow
// frame is stepped in pieces of at most 1/30 s (up to four; beyond that the pieces grow). Game code
// that sets a destination in its every-frame call sees the agent start in the next frame.
class NavSystem {
public:
    static std::unique_ptr<NavSystem> install(World& world);
    // The system of World::current(), or null.
    static NavSystem* current();
    static NavSystem* of(const World& world);

    ~NavSystem();
    NavSystem(const NavSystem&) = delete;
    NavSystem& operator=(const NavSystem&) = delete;

    World& world() const { return *world_; }

    // The nearest point on any live surface's mesh within maxDistance of `point`.
    std::optional<Vec3> samplePosition(Vec3 point, float maxDistance) const;
    // Path corners from `from` to `to` on the live mesh nearest `from` (both within 2 m of it); empty
    // when there is no such mesh or no path.
    std::vector<Vec3> findPath(Vec3 from, Vec3 to) const;

    int buildCount() const { return builds_; } // meshes built since install (cache hits not counted)
    int liveSurfaceCount() const { return static_cast<int>(surfaces_.size()); }
    int agentCount() const { return static_cast<int>(agents_.size()); } // live agents
    int crowdAgentCount() const;                                        // live agents on a mesh

    // --- for NavMeshSurface and NavAgent
    void surfaceLive(NavMeshSurface& surface);
    // `reattach`: move its agents to another live surface at once (false while objects are being freed).
    void surfaceGone(NavMeshSurface& surface, bool reattach);
    void forgetCachedMesh(Object& surfaceObject);
    void agentLive(NavAgent& agent);
    void agentGone(NavAgent& agent);
    bool sendToDestination(NavAgent& agent);

private:
    struct SurfaceSlot {
        NavMeshSurface* surface = nullptr; // unregisters itself before it is freed
        std::shared_ptr<NavMesh> mesh;     // null when the build failed
    };
    struct CacheEntry {
        Ref<Object> surfaceObject;
        uint64_t hash = 0;
        std::shared_ptr<NavMesh> mesh;
    };

    explicit NavSystem(World& world);
    void step();
    bool attach(NavAgent& agent, bool warn);
    void detach(NavAgent& agent);
    void sync(NavAgent& agent);
    void writeBack(NavAgent& agent, float seconds);

    World* world_;
    int hook_ = 0;
    int builds_ = 0;
    std::vector<SurfaceSlot> surfaces_;
    std::vector<CacheEntry> cache_;
    std::vector<NavAgent*> agents_; // every live agent; NavAgent::slot_ is its index
};

} // namespace engine
