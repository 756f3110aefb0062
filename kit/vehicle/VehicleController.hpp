// kit/vehicle/VehicleController.hpp — an arcade vehicle driven through its object's dynamic Rigidbody.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Fault.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Vec3.hpp"

namespace engine {
class Object;
class Rigidbody;
template <class T>
class Reflector;
} // namespace engine

namespace kit {

// Drives the Rigidbody on its own object (required; its colliders come from the scene data). The inputs
// are written every frame by VehicleControls or an AiDriver; the controller turns them into velocity
// changes on the body.
//
// When it acts: in every-frame calls (step 6), by velocity changes scaled by the frame's game time, so
// they take effect in the next frame's physics step (step 4). One frame of latency at 60 Hz is
// invisible, and it keeps the vehicle out of the physics system's internals; at time scale 0 the
// frame delta is 0 and nothing changes.
//
// The model: the simulation never rotates the body (its rotation is frozen when the controller is
// created), so a hard turn never rolls it over and floor friction never twists it off its line; the
// controller alone turns it about world up (Rigidbody::moveRotation, which keeps the velocity).
// While a ray down through the object finds ground within `groundProbe` below its origin (the ray
// starts inside the body, so an origin on or under the road, as a bike's at its wheels, still finds
// it), the drive works along the ground plane (so it climbs slopes), sideways velocity dies at `grip`
// per second (no sliding like ice), rolling resistance brings a released vehicle to a clean stop, and
// downforce presses it onto the road. Airborne, only gravity acts on it.
//
// Turning: `turnRate` degrees per second once the speed reaches `fullTurnSpeed`, less below it (a
// parked vehicle does not spin in place), reversed while rolling backwards, like a car's.
// Switching: a disabled component (or an inactive object) applies nothing and the body coasts under
// physics alone; `inputEnabled` false keeps the grip and rolling resistance but ignores the inputs,
// so the vehicle rolls to a stop in a straight line.
class VehicleController : public engine::Component {
public:
    // --- inputs, written by controls or an AI each frame
    float throttle = 0.0f; // -1..1: forward drive, or reverse when stopped (negative)
    float steer = 0.0f;    // -1..1: +1 turns right (towards +x when facing +z)
    bool brake = false;
    bool inputEnabled = true;

    // --- tuning
    float maxSpeed = 22.0f;          // m/s forward
    float acceleration = 9.0f;       // m/s² at full throttle
    float brakeDeceleration = 25.0f; // m/s² while braking (and when throttling against the motion)
    float reverseMaxSpeed = 7.0f;    // m/s backwards
    float turnRate = 90.0f;          // deg/s at fullTurnSpeed and above
    float fullTurnSpeed = 6.0f;      // m/s from which the full turn rate applies
    float grip = 10.0f;              // 1/s: how fast sideways velocity decays
    float downforce = 4.0f;          // m/s² of extra downward pull at maxSpeed (scales with speed²)
    float rollingResistance = 2.0f;  // m/s² of deceleration with no throttle
    float groundProbe = 1.5f;        // m below the object's origin that counts as on the ground

    // --- wheels: visual only; each spins about its local x with the distance rolled
    engine::List<engine::Ref<engine::Object>> wheels;
    float wheelRadius = 0.35f;

    static void reflect(engine::Reflector<VehicleController>& r);

    // Signed speed along the vehicle's forward, m/s (negative when reversing).
    float speed() const;
    // The body's speed over the ground, m/s, whatever the direction.
    float groundSpeed() const;
    bool grounded() const { return grounded_; }
    engine::Rigidbody& body() const;

protected:
    void onCreated() override;
    void onUpdate() override;

private:
    // The ground normal under the vehicle, if any (hits on the vehicle's own colliders are skipped).
    bool probeGround(engine::Vec3& normal) const;
    // How far above the origin the ground probe starts, in metres.
    float probeLift() const;
    static void holdRotation(engine::Rigidbody& rb);
    void drive(float dt, engine::Vec3 groundNormal);
    void spinWheels(float dt);

    bool grounded_ = false;
};

} // namespace kit
