// kit/vehicle/VehicleSway.hpp — the body of a vehicle's model leaning in turns, pitching as it speeds up
// and brakes, and bouncing on a suspension. Visual only: it moves its own object's pose, never a body.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vec3.hpp"

namespace engine {
template <class T>
class Reflector;
} // namespace engine

namespace kit {

class VehicleController;

// On the pivot that carries the swaying parts of a model (a car's body over its wheels; a whole bike,
// pivoting where its wheels touch the road). The pivot's local z is the vehicle's forward, y its up, in
// its rest pose (taken when the component is created); its colliders, if any, belong elsewhere.
//  - Lean: the target is `leanPerSteer` degrees per unit of steer, in full from `leanSpeed` (either
//    direction) and in proportion below it, so a parked vehicle stands upright; never more than
//    `maxLean` either way. Positive leans into the turn (a bike: its top towards the inside), negative
//    rolls the body out of it (a car on its springs). A driver whose input is off steers straight.
//  - Pitch: `pitchPerAcceleration` degrees per m/s² of change in the forward speed (nose up while
//    speeding up, down while braking), never more than `maxPitch` either way.
//  - Lean and pitch follow their targets smoothly, closing the gap at `response` per second (an
//    exponential approach: no overshoot), so a released input returns the body to upright.
//  - Bounce: a damped spring (`bounceFrequency` Hz, damping ratio `bounceDamping`) on the pivot's
//    height. A sudden change in the vehicle's vertical speed kicks it (a landing compresses it), and the
//    road adds a ripple of `roughness` metres at maxSpeed, in proportion to the speed, one wave every
//    `rippleLength` metres driven. The travel never exceeds `maxTravel` either way.
// `vehicle` empty: the nearest VehicleController among the object and its ancestors. With none, or one
// that is not live, the pivot keeps its rest pose. At time scale 0 nothing moves. Switched back on (a
// bike ridden again, put where its rider stands), it starts upright at rest and measures the changes
// of speed afresh: the speed it had when it was switched off is no kick.
class VehicleSway : public engine::Component {
public:
    engine::Ref<VehicleController> vehicle;
    float leanPerSteer = -3.0f;        // degrees at full steer
    float leanSpeed = 8.0f;            // m/s from which the full lean applies
    float maxLean = 30.0f;             // degrees
    float pitchPerAcceleration = 0.3f; // degrees per m/s²
    float maxPitch = 4.0f;             // degrees
    float response = 6.0f;             // 1/s
    float bounceFrequency = 1.6f;      // Hz
    float bounceDamping = 0.35f;       // ratio of critical damping
    float maxTravel = 0.08f;           // m
    float roughness = 0.015f;          // m at maxSpeed
    float rippleLength = 3.0f;         // m

    static void reflect(engine::Reflector<VehicleSway>& r);

    // The lean the body heads for, in degrees (see Lean above): positive is towards +x, the right.
    static float leanTarget(float steer, float speed, float leanPerSteer, float leanSpeed, float maxLean);
    // `current` a frame of `dt` seconds later on its way to `target`, closing the gap at `rate` per second.
    static float follow(float current, float target, float rate, float dt);

    float lean() const { return lean_; }     // degrees, positive: the top towards +x
    float pitch() const { return pitch_; }   // degrees, positive: the nose up
    float travel() const { return offset_; } // m, positive: raised above the rest height

protected:
    void onCreated() override;
    void onEnabled() override;
    void onUpdate() override;

private:
    VehicleController* driven() const;
    // `speedShare`: the speed as a share of the vehicle's maxSpeed, 0..1.
    void bounce(float dt, float speed, float speedShare, float verticalKick);
    void pose();

    engine::Vec3 restPosition_;
    engine::Quat restRotation_;
    bool measured_ = false; // the last frame's speeds below are known
    float lastSpeed_ = 0.0f;
    float lastRise_ = 0.0f;
    float lean_ = 0.0f;
    float pitch_ = 0.0f;
    float spring_ = 0.0f; // the spring's own travel, m
    float springSpeed_ = 0.0f;
    float ripplePhase_ = 0.0f; // radians
    float offset_ = 0.0f;
};

} // namespace kit
