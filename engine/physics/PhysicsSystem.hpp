// engine/physics/PhysicsSystem.hpp — one world's physics: fixed steps, transform sync, contacts, queries.
#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/Contact.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Mat4.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vec3.hpp"
#include "engine/physics/ForceMode.hpp"
#include "engine/physics/RaycastHit.hpp"

namespace engine {

class Collider;
class Object;
class PhysicsBackend;
class Rigidbody;
class World;
struct ShapeRef;
struct TouchPoint;

// One per world, made by whoever runs the world (the runner, a test) with install(), and destroyed
// before the world. Rigidbodies and colliders join it while they are live; components reach it with
// PhysicsSystem::current() (the world whose frame runs) or PhysicsSystem::of(world).
//
// In the physics step of each frame (step 4) it accumulates the frame's game time and runs fixed steps
// of the world's fixed step (1/60 s by default; none at time scale 0; at most maxStepsPerFrame, the
// rest of a long frame is dropped). Each step:
//  1. pushes into the simulation what game code changed since the last step: transforms (a teleport
//     of the body or static collider: no sweep, and a dynamic body loses its velocity), component
//     fields, colliders and bodies that became live or stopped being live, re-parenting. A static
//     collider is looked at only when it joined, its object or an ancestor moved (their transforms are
//     watched: see Transform::watch), its fields were announced changed (Collider::fieldsChanged) or a
//     body came or went; the parts of bodies are compared each step (a stamp compare and a look at
//     their fields). Still geometry costs nothing per step however much of it a scene holds;
//  2. steps the simulation;
//  3. writes the poses of dynamic (and moved kinematic) bodies into their objects' transforms;
//  4. compares the pairs of colliders touching now with those of the previous step, collects a report
//     for every pair that started touching, and only then delivers them, so callbacks may destroy,
//     move or deactivate objects freely (what they change is pushed before the next step).
//
// Reports (through Component::deliverTriggerEnter / deliverCollisionBegin, to every component of the
// receiving object; a fault ends only that callback):
//  - trigger entry: to the trigger's object when another collider (solid or trigger) starts to overlap
//    it, provided either side belongs to a rigid body (dynamic or kinematic); never static with static;
//  - collision begin: to both objects when two solid colliders start touching and at least one belongs
//    to a dynamic body.
// A collider on a child of its body reports to its own object and also to the body's object (the
// compound's owner hears about all of its parts). The Contact names the other collider and its object;
// for collisions it has the deepest point, the normal from the other towards the receiver and the
// closing speed at the start of the step; for triggers `point` is the other object's position.
// A pair starts touching when the shapes overlap (contact distance <= 0) and stays touching until they
// are more than 1 cm apart, so resting contacts do not flicker into repeated reports.
// Fast bodies are not swept against triggers: one that enters a trigger in a step is reported after the
// next step, already inside; one that crosses a trigger thinner than its travel in one step is missed.
//
// Queries see the poses as of the last sync (the start of this frame's physics step, or the last
// syncTransforms()), and every collider that became live or stopped being live since.
class PhysicsSystem {
public:
    static std::unique_ptr<PhysicsSystem> install(World& world);
    ~PhysicsSystem();
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    static PhysicsSystem* current();
    static PhysicsSystem* of(const World& world);

    Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 gravity); // (0, -9.81, 0) by default
    int maxStepsPerFrame() const { return maxSteps_; }
    void setMaxStepsPerFrame(int steps) { maxSteps_ = steps < 1 ? 1 : steps; }
    int64_t stepCount() const { return stepCount_; } // fixed steps run so far

    // The nearest collider along the ray within maxDistance (at most 100 km); triggers only when asked.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction,
                                      float maxDistance = std::numeric_limits<float>::infinity(),
                                      bool hitTriggers = false);
    // The objects of the colliders overlapping the sphere, each once, in the order their colliders
    // joined the physics world.
    std::vector<Ref<Object>> overlapSphere(Vec3 center, float radius, bool hitTriggers = false);
    // Pushes transform and field changes now, so that queries see moves made since the physics step.
    void syncTransforms();

private:
    friend class Rigidbody;
    friend class Collider;
    struct ColliderRec;
    struct BodyRec;
    struct BodySettings;
    struct Push;
    struct Pair;
    struct Report;
    struct ActorOwner {
        BodyRec* body = nullptr;
        ColliderRec* collider = nullptr; // a static collider's own actor
    };

    explicit PhysicsSystem(World& world);

    // --- for the components
    void add(Rigidbody& body);
    void remove(Rigidbody& body);
    void add(Collider& collider);
    void remove(Collider& collider);
    void fieldsChanged(Collider& collider);
    Vec3 velocity(const Rigidbody& body) const;
    void setVelocity(Rigidbody& body, Vec3 v);
    Vec3 angularVelocity(const Rigidbody& body) const;
    void setAngularVelocity(Rigidbody& body, Vec3 w);
    void push(Rigidbody& body, Vec3 v, ForceMode mode, bool torque);
    void movePosition(Rigidbody& body, Vec3 p);
    void moveRotation(Rigidbody& body, const Quat& q);
    void applySettings(Rigidbody& body);

    // --- the frame
    void frame();
    void runStep(double seconds);
    void flush();
    void check(ColliderRec& r);
    void checkNow(ColliderRec& r); // checked, and kept for the rebuild of static actors after the checks
    void checkMoved(Object& moved);
    void unsettle(ColliderRec& r); // to be checked at the next sync
    void watchChain(Object& o);
    void rebuildChecked();
    void checkBody(BodyRec& b);
    BodyRec* resolveOwner(const ColliderRec& r, Mat4& matrix) const;
    uint64_t poseStamp(const ColliderRec& r) const;
    void detach(ColliderRec& r);
    void rebuildBody(BodyRec& b);
    void rebuildStatic(ColliderRec& r);
    void teleportBody(BodyRec& b, const Mat4& world);
    void applySettingsNow(BodyRec& b);
    void applyMoves(BodyRec& b);
    void writeBack();
    void collectContacts();
    void report(const Pair& p);
    void reportTo(const ColliderRec& receiver, const ColliderRec& other, bool trigger, Vec3 point,
                  Vec3 normal, float speed);
    void deliver();
    void warnProblem(ColliderRec& r);
    void setOwner(int actor, BodyRec* body, ColliderRec* collider);
    void destroyActor(int actor);
    ColliderRec* recOf(const ShapeRef& s) const;

    World* world_;
    int hook_ = 0;
    std::unique_ptr<PhysicsBackend> backend_;
    std::vector<std::unique_ptr<BodyRec>> bodies_;
    std::vector<std::unique_ptr<ColliderRec>> colliders_;
    std::unordered_map<const Object*, BodyRec*> bodyByObject_;
    std::vector<ActorOwner> owners_; // by actor id
    bool ownersChanged_ = false;     // a body came or went: every collider's owner is looked up again
    uint32_t nextSerial_ = 0;
    Vec3 gravity_{0, -9.81f, 0};
    double accumulator_ = 0;
    double motionStep_ = 1.0 / 60.0;
    int maxSteps_ = 10;
    int64_t stepCount_ = 0;
    // Scratch and state of the contact pass.
    std::vector<uint64_t> touching_; // pairs touching after the last step, sorted
    std::vector<uint64_t> touchingNow_;
    std::vector<TouchPoint> touches_;
    std::vector<Pair> pairs_;
    std::vector<Report> reports_;
    std::vector<BodyRec*> moved_;
    // Scratch and state of the sync.
    std::vector<ColliderRec*> unsettled_; // to check at the next sync, each once
    std::vector<ColliderRec*> checked_;   // checked in this sync or flush
    std::vector<ColliderRec*> parts_;
    std::vector<Ref<Object>> watchedMoves_;
};

} // namespace engine
