// kit/vehicle/VehicleFeedback.hpp — what a vehicle sounds and looks like as it drives: an engine loop
// whose pitch follows the speed, dust behind the wheels, and a crash with a camera jolt on a hard hit.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Fault.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class AudioSource;
class ParticleSystem;
struct Contact;
template <class T>
class Reflector;
} // namespace engine

namespace kit {

class VehicleCamera;
class VehicleController;

// On a vehicle's object, beside its VehicleController; every part is optional (an empty reference
// leaves that part out), so a runaway can raise dust and stay quiet.
//  - Engine: while live, `engineSound` loops; each frame its pitch is idlePitch at a standstill rising
//    linearly to topPitch at the vehicle's maxSpeed (ground speed, either direction), never beyond.
//  - Dust: each system of `dust` emits `dustRate` particles a second at maxSpeed, in proportion to the
//    speed, only on the ground and only above `dustSpeed`; the systems run in game time, so a pause
//    holds them.
//  - Crash: when a collision begins at a closing speed of `crashSpeed` or more against something with
//    no moving body (a wall, a house: not the other vehicle, whose ram is the chase's own business) and
//    not from below (landing on the road), `crashSound` plays and the chase camera that follows this
//    vehicle shakes by `shakePerSpeed` metres per m/s of closing speed. A crash within `crashGap`
//    seconds of game time of the last one is not repeated: a vehicle grinding along a wall reports a
//    contact on every bounce.
// Switching: disabling (or deactivating the vehicle) stops the engine loop.
class VehicleFeedback : public engine::Component {
public:
    engine::Ref<VehicleController> vehicle; // empty: the VehicleController on this object
    engine::Ref<engine::AudioSource> engineSound;
    float idlePitch = 0.8f;
    float topPitch = 1.8f;
    engine::List<engine::Ref<engine::ParticleSystem>> dust;
    float dustRate = 40.0f; // particles a second per system at maxSpeed
    float dustSpeed = 3.0f; // m/s
    engine::Ref<engine::AudioSource> crashSound;
    float crashSpeed = 4.0f;     // m/s of closing speed
    float shakePerSpeed = 0.03f; // metres of camera jolt per m/s of closing speed
    float crashGap = 0.5f;       // seconds

    static void reflect(engine::Reflector<VehicleFeedback>& r);

    int crashes() const { return crashes_; }

protected:
    void onEnabled() override;
    void onUpdate() override;
    void onDisabled() override;
    void onCollisionBegin(const engine::Contact& contact) override;

private:
    VehicleController& driven() const;
    VehicleCamera* chaseCamera() const;

    int crashes_ = 0;
    double lastCrash_ = -1e9;
};

} // namespace kit
