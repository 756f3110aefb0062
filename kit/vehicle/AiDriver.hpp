// kit/vehicle/AiDriver.hpp — drives a vehicle round a waypoint loop: steering, speed, corners, unsticking.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/data/BoundCall.hpp"
#include "engine/math/Vec3.hpp"

namespace engine {
template <class T>
class Reflector;
} // namespace engine

namespace kit {

class VehicleController;
class WaypointPath;

// Writes the vehicle's inputs every frame while live (enable and disable the component to start and
// stop the chase; disabling lets go of the inputs so the vehicle rolls to a stop).
//  - Steering: towards the current waypoint, blending towards the one after it over the last
//    `lookAhead` metres so the line is smooth through the corner; full lock at `fullSteerAngle`.
//  - Speed: `targetSpeed` on the straights (by default a little below a player vehicle's top speed,
//    so a chase stays a chase); before a corner it brakes in time to take it at a speed that falls
//    from targetSpeed (straight on) to `cornerSpeed` (a right angle or sharper), and it slows the same
//    way while it points far away from where it must go.
//  - Progress: the waypoint counts as reached within `reachRadius` (measured flat); it starts at the
//    waypoint nearest to the vehicle when first live, and a lap is counted each time it gets back
//    round to where it started (then onLap runs).
//  - Unsticking: driving forwards with the ground speed under `stuckSpeed` for `stuckSeconds` of game
//    time (against a wall, say), it reverses with the steering the other way for `reverseSeconds`,
//    then drives on.
class AiDriver : public engine::Component {
public:
    engine::Ref<VehicleController> vehicle; // empty: the VehicleController on this object
    engine::Ref<WaypointPath> path;
    float targetSpeed = 18.0f;
    float cornerSpeed = 7.0f;
    float reachRadius = 4.0f;
    float lookAhead = 6.0f;
    float fullSteerAngle = 35.0f;      // degrees
    float brakingDeceleration = 10.0f; // m/s² it plans with when slowing for a corner
    float stuckSpeed = 0.5f;
    float stuckSeconds = 2.0f;
    float reverseSeconds = 1.2f;
    engine::CallList onLap; // run each time a lap is completed (after laps() counts it)

    static void reflect(engine::Reflector<AiDriver>& r);

    int currentWaypoint() const { return current_; }
    int waypointsReached() const { return reached_; }
    int laps() const { return laps_; }
    bool reversing() const { return reverseLeft_ > 0; }
    // Makes `index` the next waypoint and the start of the lap count (a restart at a checkpoint);
    // the counts start again from zero.
    void setCurrentWaypoint(int index);

protected:
    void onEnabled() override;
    void onUpdate() override;
    void onDisabled() override;

private:
    VehicleController& driven() const;

    int current_ = -1; // -1: joins at the nearest waypoint on the first update
    int start_ = 0;
    int reached_ = 0;
    int laps_ = 0;
    float stuckFor_ = 0;
    float reverseLeft_ = 0;
    float reverseSteer_ = 0;
};

} // namespace kit
