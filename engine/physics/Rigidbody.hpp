// engine/physics/Rigidbody.hpp — a simulated body: mass, gravity, drag, constraints, forces and moves.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vec3.hpp"
#include "engine/physics/ForceMode.hpp"
#include "engine/physics/PhysicsRegistration.hpp"

namespace engine {

template <class T>
class Reflector;

// The body is the compound of the live colliders on this object and its children (down to, not into,
// another Rigidbody), with world scale applied. It is in the physics world while this component is live:
// deactivating the object takes it out, and it comes back at rest. At most one per object.
//
// Dynamic bodies are moved by the simulation, which writes their pose into the transform after each
// physics step. Kinematic bodies move only where they are put: movePosition/moveRotation sweep them
// there over the next step, pushing dynamic bodies on the way. Setting the transform from game code is a
// teleport: the body is placed there with no sweep, and a dynamic body loses its velocity.
//
// Fields may be changed at any time; the physics system applies them before the next step
// (setFreezeAll applies at once). Velocities are in metres and radians per second, world space.
class Rigidbody : public Component {
public:
    float mass = 1.0f; // kilograms; below 0.0001 it is taken as 0.0001
    bool isKinematic = false;
    bool useGravity = true;
    float drag = 0.0f;         // each step velocity is divided by (1 + drag * step)
    float angularDrag = 0.05f; // the same for the angular velocity
    // "Freeze all motion": velocities zeroed and the body held where it is until unfrozen. Affects
    // dynamic bodies only; kinematic ones still go where they are moved.
    bool freezeAll = false;
    bool freezeRotation = false; // no rotation from the simulation on any axis
    // Per world axis: freezeRotationX and Z keep a vehicle from tipping while it still turns about y.
    bool freezeRotationX = false;
    bool freezeRotationY = false;
    bool freezeRotationZ = false;
    Vec3 centerOfMass{}; // offset from the object's origin, in its local space

    static void reflect(Reflector<Rigidbody>& r);

    Vec3 velocity() const;
    // Ignored for kinematic and frozen bodies.
    void setVelocity(Vec3 velocity);
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 radiansPerSecond);
    // Dynamic, unfrozen bodies only; through the centre of mass.
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    // Where the object should be after the next step. Kinematic: swept there, with the velocity that
    // move implies. Dynamic: placed there keeping its velocity. Outside a physics world: the transform
    // is set at once.
    void movePosition(Vec3 worldPosition);
    void moveRotation(const Quat& worldRotation);
    // Sets freezeAll and applies it now: freezing zeroes the velocities at once.
    void setFreezeAll(bool frozen);

    ~Rigidbody() override;

protected:
    void onEnabled() final;
    void onDisabled() final;

private:
    friend class PhysicsSystem;
    PhysicsRegistration registration_;
    // Kept while the body is not in a physics world, and handed to it when it joins.
    Vec3 velocity_{};
    Vec3 angularVelocity_{};
};

} // namespace engine
