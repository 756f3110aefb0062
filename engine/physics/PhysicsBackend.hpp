// engine/physics/PhysicsBackend.hpp — the simulation library behind the physics system, in engine terms.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/Quat.hpp"
#include "engine/math/Vec3.hpp"
#include "engine/physics/ForceMode.hpp"
#include "engine/physics/PhysicsShape.hpp"

namespace engine {

enum class ActorKind { Static, Dynamic, Kinematic };

// How a dynamic actor moves; `stepSeconds` turns drag into the library's per-step damping.
struct BodyMotion {
    float drag = 0;
    float angularDrag = 0;
    float stepSeconds = 1.0f / 60.0f;
    bool useGravity = true;
    Vec3 linearFactor{1, 1, 1};  // 0 on an axis: no motion along it
    Vec3 angularFactor{1, 1, 1}; // 0 on an axis: no rotation about it
};

// An actor is one thing in the simulation: a static collider, or a rigid body with all its shapes.
// Its pose is its frame (for a body, the centre of mass); shapes are placed in that frame.
struct ActorDesc {
    ActorKind kind = ActorKind::Static;
    Vec3 position;
    Quat rotation;
    // A static actor's shapes are all solid or all triggers. A body's trigger shapes ride along with
    // it and push nothing.
    std::vector<PhysicsShape> shapes;
    float mass = 1;    // dynamic
    BodyMotion motion; // dynamic
};

// A shape of an actor: the index into its ActorDesc::shapes.
struct ShapeRef {
    int actor = -1;
    int shape = -1;
};

// A contact point of two shapes after a step.
struct TouchPoint {
    ShapeRef a;
    ShapeRef b;
    Vec3 point;         // midway between the two surfaces, world space
    Vec3 normal;        // unit, from b towards a
    float distance = 0; // negative when they overlap
    Vec3 velocityA;     // each side's velocity at the point at the start of the step
    Vec3 velocityB;
};

struct RayResult {
    ShapeRef shape;
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};

// Pairs that can never report anything are not even tested: static with static, and kinematic solids
// with static solids and with each other.
class PhysicsBackend {
public:
    PhysicsBackend();
    ~PhysicsBackend();
    PhysicsBackend(const PhysicsBackend&) = delete;
    PhysicsBackend& operator=(const PhysicsBackend&) = delete;

    void setGravity(Vec3 gravity);

    int create(const ActorDesc& desc); // an id, reused after destroy
    void destroy(int actor);

    // Places the actor with no sweep: a kinematic actor gets no velocity from it, a dynamic one keeps
    // its velocity. Sleeping bodies around the old and the new place wake up.
    void teleport(int actor, Vec3 position, const Quat& rotation);
    // A kinematic actor's pose at the end of the next step; its velocity follows from the move.
    void moveKinematic(int actor, Vec3 position, const Quat& rotation);
    void pose(int actor, Vec3& position, Quat& rotation) const;

    // Dynamic actors; others read zero (kinematic: the velocity of their last move) and ignore sets.
    Vec3 linearVelocity(int actor) const;
    Vec3 angularVelocity(int actor) const;
    void setLinearVelocity(int actor, Vec3 velocity);
    void setAngularVelocity(int actor, Vec3 velocity);
    void addForce(int actor, Vec3 force, ForceMode mode);
    void addTorque(int actor, Vec3 torque, ForceMode mode);
    void setMotion(int actor, const BodyMotion& motion);
    void clearForces(int actor);
    void wake(int actor);

    // One step of the simulation; forces added before it are used and cleared.
    void step(float seconds);
    // The contact points of the last step whose distance is at most `maxDistance`.
    void touching(float maxDistance, std::vector<TouchPoint>& out) const;

    // The first shape along the ray (direction of unit length), triggers only when asked.
    std::optional<RayResult> raycast(Vec3 origin, Vec3 direction, float maxDistance, bool hitTriggers) const;
    // Every shape overlapping the sphere.
    void overlapSphere(Vec3 center, float radius, bool hitTriggers, std::vector<ShapeRef>& out) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace engine
