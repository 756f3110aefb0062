// kit/vehicle/VehicleWheel.hpp — a wheel of a vehicle's model that rolls with the distance driven and
// turns with the driver's steering. Visual only: it moves its own object's pose, nothing physical.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Quat.hpp"

namespace engine {
template <class T>
class Reflector;
} // namespace engine

namespace kit {

class VehicleController;

// On the wheel's pivot object: its origin at the hub, its local x the axle, y up and z the vehicle's
// forward in its rest pose (a model whose parts face another way gives the pivot a rest rotation). The
// parts of the wheel (tyre, rim, spokes) are its children.
//  - Rolling: every frame the wheel turns about its axle by the distance the vehicle moved along its
//    forward (its signed speed times the frame's game time) over `radius`, in radians: forward rolls
//    the top of the wheel forward, reversing rolls it back. The angle is kept within one turn.
//  - Steering: a wheel with `steerAngle` turns about its up by the driver's steer (-1..1) times
//    steerAngle, positive to the right (+1 steer turns the vehicle towards +x), reaching it at
//    `steerSpeed` degrees a second; a released input brings it back to straight the same way. A
//    driver whose input is switched off counts as steering straight.
//  - Pose: the rest pose (taken when the component is created) turned by the steer, then by the roll.
// `vehicle` empty: the nearest VehicleController among the object and its ancestors. With none (a
// model on show in the garage) the wheel keeps its rest pose. At time scale 0 nothing moves.
class VehicleWheel : public engine::Component {
public:
    engine::Ref<VehicleController> vehicle;
    float radius = 0.35f;      // m, from the hub to the tread
    float steerAngle = 0.0f;   // degrees at full steer; 0: a wheel that does not steer
    float steerSpeed = 240.0f; // degrees a second

    static void reflect(engine::Reflector<VehicleWheel>& r);

    // The turn about the axle, in degrees, for `distance` metres rolled on a wheel of `radius` metres
    // (0 for a wheel with no radius).
    static float rollDegrees(float distance, float radius);
    // The steer angle a frame of `dt` seconds later: `current` moved towards `input` times `maxAngle`
    // (input clamped to -1..1) by at most `speed` × dt degrees, never past it.
    static float steerTowards(float current, float input, float maxAngle, float speed, float dt);

    float rollAngle() const { return roll_; }
    float steerAngleNow() const { return steer_; }

protected:
    void onCreated() override;
    void onUpdate() override;

private:
    VehicleController* driven() const;

    engine::Quat rest_;
    float roll_ = 0.0f;
    float steer_ = 0.0f;
};

} // namespace kit
