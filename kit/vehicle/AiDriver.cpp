// kit/vehicle/AiDriver.cpp — waypoint following with corner braking and a reverse to get unstuck.
#include "kit/vehicle/AiDriver.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"
#include "kit/vehicle/VehicleController.hpp"
#include "kit/vehicle/WaypointPath.hpp"

using engine::Vec3;

namespace kit {

namespace {
constexpr float kRadToDeg = 180.0f / 3.14159265358979f;

Vec3 flat(Vec3 v) {
    return {v.x, 0, v.z};
}

// Degrees from `from` to `to` about world up, positive to the right (left-handed frame).
float signedAngle(Vec3 from, Vec3 to) {
    from = flat(from).normalized();
    to = flat(to).normalized();
    return std::atan2(engine::cross(from, to).y, engine::dot(from, to)) * kRadToDeg;
}
} // namespace

void AiDriver::reflect(engine::Reflector<AiDriver>& r) {
    r.field("vehicle", &AiDriver::vehicle)
        .field("path", &AiDriver::path)
        .field("targetSpeed", &AiDriver::targetSpeed)
        .field("cornerSpeed", &AiDriver::cornerSpeed)
        .field("reachRadius", &AiDriver::reachRadius)
        .field("lookAhead", &AiDriver::lookAhead)
        .field("fullSteerAngle", &AiDriver::fullSteerAngle)
        .field("brakingDeceleration", &AiDriver::brakingDeceleration)
        .field("stuckSpeed", &AiDriver::stuckSpeed)
        .field("stuckSeconds", &AiDriver::stuckSeconds)
        .field("reverseSeconds", &AiDriver::reverseSeconds)
        .field("onLap", &AiDriver::onLap)
        .method("setCurrentWaypoint", &AiDriver::setCurrentWaypoint);
}

VehicleController& AiDriver::driven() const {
    if (VehicleController* v = vehicle.get()) return *v;
    return object().requireComponent<VehicleController>();
}

void AiDriver::setCurrentWaypoint(int index) {
    current_ = path->wrap(index);
    start_ = current_;
    reached_ = 0;
    laps_ = 0;
}

void AiDriver::onEnabled() {
    stuckFor_ = 0;
    reverseLeft_ = 0;
}

void AiDriver::onDisabled() {
    // At a scene unload the vehicle may already be gone: nothing to let go of then.
    VehicleController* v = vehicle.get();
    if (!v) v = object().getComponent<VehicleController>();
    if (v) {
        v->throttle = 0;
        v->steer = 0;
        v->brake = false;
    }
}

void AiDriver::onUpdate() {
    float dt = static_cast<float>(world().deltaTime());
    if (dt <= 0) return;
    VehicleController& v = driven();
    const WaypointPath& p = *path;
    Vec3 pos = v.transform().position();
    if (current_ < 0) {
        current_ = p.nearest(pos);
        start_ = current_;
    }

    // Reached: within the radius, or past the waypoint (beyond the line through it across the leg)
    // while near it, so a corner taken a little wide still counts.
    Vec3 wp = p.point(current_);
    Vec3 leg = flat(wp - p.point(current_ - 1));
    float d = flat(wp - pos).length();
    bool passed = d < 2.5f * reachRadius && engine::dot(flat(wp - pos), leg) < 0;
    bool lapped = false;
    if (d < reachRadius || passed) {
        current_ = p.wrap(current_ + 1);
        ++reached_;
        if (current_ == p.wrap(start_ + 1) && reached_ > 1) {
            ++laps_;
            lapped = true;
        }
        wp = p.point(current_);
        leg = flat(wp - p.point(current_ - 1));
        d = flat(wp - pos).length();
    }
    Vec3 next = p.point(current_ + 1);

    Vec3 aim = wp;
    if (lookAhead > 0 && d < lookAhead) aim = engine::lerp(wp, next, 0.5f * (1.0f - d / lookAhead));
    float heading = signedAngle(v.transform().forward(), aim - pos);
    float steer = fullSteerAngle > 0 ? std::clamp(heading / fullSteerAngle, -1.0f, 1.0f) : 0.0f;

    // The speed that still lets it brake down to the corner speed by the waypoint.
    float turn = std::fabs(signedAngle(leg, next - wp));
    float corner = std::lerp(targetSpeed, cornerSpeed, std::clamp(turn / 90.0f, 0.0f, 1.0f));
    float room = std::max(d - reachRadius, 0.0f);
    float desired = std::min(targetSpeed, std::sqrt(corner * corner + 2.0f * brakingDeceleration * room));
    desired = std::min(
        desired, std::lerp(targetSpeed, cornerSpeed, std::clamp(std::fabs(heading) / 90.0f, 0.0f, 1.0f)));
    float throttle = std::clamp((desired - v.speed()) * 0.5f, -1.0f, 1.0f);

    if (reverseLeft_ > 0) {
        reverseLeft_ -= dt;
        throttle = -1.0f;
        steer = reverseSteer_;
    } else {
        stuckFor_ = (throttle > 0.1f && v.groundSpeed() < stuckSpeed) ? stuckFor_ + dt : 0.0f;
        if (stuckFor_ >= stuckSeconds) {
            // Backing out with the wheel turned away from the target swings the nose towards it.
            stuckFor_ = 0;
            reverseLeft_ = reverseSeconds;
            reverseSteer_ = heading > 0 ? -1.0f : 1.0f;
        }
    }
    v.throttle = throttle;
    v.steer = steer;
    v.brake = false;
    // Last, so a handler that stops the chase (disabling this driver) is not undone by the inputs.
    if (lapped) onLap.invoke();
}

} // namespace kit
