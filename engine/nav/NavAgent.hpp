// engine/nav/NavAgent.hpp — an object that walks to a destination along the navigation mesh.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/math/Vec3.hpp"
#include "engine/nav/NavMesh.hpp"

namespace engine {

template <class T>
class Reflector;
class NavSystem;

// While live, the agent walks in the crowd of the nearest live NavMeshSurface within 5 m (it joins
// when it becomes live, its start snapped onto the mesh, and leaves when it stops being live; one
// that is not near a mesh waits, with one warning line). The object's position is the agent's feet.
// The NavSystem moves it once a frame in the physics step: the position follows the crowd (its y on
// the mesh) and the rotation turns about y towards the velocity at `angularSpeed`. Setting the
// object's position from game code teleports the agent there (snapped onto the mesh).
// Fields are read every frame: speed 0 or isStopped halts the agent at once, keeping its path;
// setting them back resumes.
class NavAgent : public Component {
public:
    float speed = 3.5f;          // top speed, m/s
    float acceleration = 8.0f;   // m/s per second
    float angularSpeed = 120.0f; // degrees per second; 0 never turns the object
    float radius = 0.5f;         // for avoiding other agents (the mesh keeps its build radius from walls)
    float height = 2.0f;
    float stoppingDistance = 0.0f; // the agent stops once this close to its destination along the path
    bool isStopped = false;

    static void reflect(Reflector<NavAgent>& r);
    ~NavAgent() override;

    // Sends the agent to the mesh point nearest `target`. False (the current path is kept) when the
    // agent is on a mesh and no mesh lies within 4 m of `target`; an agent not on a mesh yet keeps the
    // destination for when it joins one. Asking again for the same destination changes nothing.
    bool setDestination(Vec3 target);
    Vec3 destination() const { return destination_; }
    bool hasDestination() const { return hasDestination_; }
    // Forgets the destination; the agent slows to a stop.
    void resetPath();

    // Following a path to the destination (false while it is being planned and once arrived).
    bool hasPath() const;
    // A destination is set and its path is not planned yet (or the agent waits to join a mesh).
    bool pathPending() const;
    // Came within stoppingDistance of the destination (or of the reachable point nearest it) and
    // stopped there; a new destination clears it.
    bool hasArrived() const { return hasDestination_ && arrived_; }
    // Distance along the path to the destination; 0 without a destination, infinity while unknown.
    float remainingDistance() const;
    Vec3 velocity() const;
    bool isOnNavMesh() const { return mesh_ != nullptr; }

protected:
    void onEnabled() override;
    void onDisabled() override;

private:
    friend class NavSystem;
    NavCrowdParams crowdParams() const;
    float arriveDistance() const;

    // Kept by the NavSystem.
    NavSystem* system_ = nullptr; // registered while live
    int slot_ = -1;               // index in the system's agent list
    NavMesh* mesh_ = nullptr;     // the mesh whose crowd it walks in (kept alive by the system)
    int crowdId_ = -1;
    NavCrowdParams applied_;
    bool halted_ = false;
    Vec3 written_; // the position the system last gave the object: any other value is a teleport
    bool warned_ = false;

    Vec3 destination_;
    Vec3 target_; // the destination snapped onto the mesh
    bool hasDestination_ = false;
    bool targetSent_ = false; // the crowd has been asked for destination_
    bool arrived_ = false;
};

} // namespace engine
