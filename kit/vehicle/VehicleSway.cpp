// kit/vehicle/VehicleSway.cpp — lean, pitch and a sprung bounce of a vehicle model's body.
#include "kit/vehicle/VehicleSway.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "kit/vehicle/VehicleController.hpp"

namespace kit {

namespace {
constexpr float kTwoPi = 6.28318531f;
// The spring is stepped at most this long at a time: a long frame (a hitch) would otherwise let the
// explicit step overshoot and ring.
constexpr float kSpringStep = 1.0f / 30.0f;
} // namespace

void VehicleSway::reflect(engine::Reflector<VehicleSway>& r) {
    r.field("vehicle", &VehicleSway::vehicle)
        .field("leanPerSteer", &VehicleSway::leanPerSteer)
        .field("leanSpeed", &VehicleSway::leanSpeed)
        .field("maxLean", &VehicleSway::maxLean)
        .field("pitchPerAcceleration", &VehicleSway::pitchPerAcceleration)
        .field("maxPitch", &VehicleSway::maxPitch)
        .field("response", &VehicleSway::response)
        .field("bounceFrequency", &VehicleSway::bounceFrequency)
        .field("bounceDamping", &VehicleSway::bounceDamping)
        .field("maxTravel", &VehicleSway::maxTravel)
        .field("roughness", &VehicleSway::roughness)
        .field("rippleLength", &VehicleSway::rippleLength);
}

float VehicleSway::leanTarget(float steer, float speed, float leanPerSteer, float leanSpeed, float maxLean) {
    float share = leanSpeed > 0 ? std::min(std::fabs(speed) / leanSpeed, 1.0f) : 1.0f;
    float limit = std::fabs(maxLean);
    return std::clamp(std::clamp(steer, -1.0f, 1.0f) * leanPerSteer * share, -limit, limit);
}

float VehicleSway::follow(float current, float target, float rate, float dt) {
    return target + (current - target) * std::exp(-std::max(rate, 0.0f) * dt);
}

void VehicleSway::onCreated() {
    restPosition_ = transform().localPosition();
    restRotation_ = transform().localRotation();
    if (!vehicle)
        vehicle = engine::Ref<VehicleController>(object().getComponentInParent<VehicleController>());
}

void VehicleSway::onEnabled() {
    measured_ = false;
    lean_ = pitch_ = spring_ = springSpeed_ = offset_ = 0;
}

VehicleController* VehicleSway::driven() const {
    VehicleController* v = vehicle.get();
    return v && v->isLive() ? v : nullptr;
}

void VehicleSway::onUpdate() {
    float dt = static_cast<float>(world().deltaTime());
    VehicleController* v = driven();
    if (dt <= 0) return;
    if (!v) {
        measured_ = false; // a vehicle switched back on starts from its own speed, not a stale one
        return;
    }
    float speed = v->speed();
    float rise = v->body().velocity().y;
    float acceleration = measured_ ? (speed - lastSpeed_) / dt : 0.0f;
    float kick = measured_ ? rise - lastRise_ : 0.0f;
    lastSpeed_ = speed;
    lastRise_ = rise;
    measured_ = true;

    float steer = v->inputEnabled ? v->steer : 0.0f;
    lean_ = follow(lean_, leanTarget(steer, speed, leanPerSteer, leanSpeed, maxLean), response, dt);
    float limit = std::fabs(maxPitch);
    float pitchTarget = std::clamp(acceleration * pitchPerAcceleration, -limit, limit);
    pitch_ = follow(pitch_, pitchTarget, response, dt);
    float share = v->maxSpeed > 0 ? std::min(std::fabs(speed) / v->maxSpeed, 1.0f) : 0.0f;
    bounce(dt, speed, share, kick);
    pose();
}

void VehicleSway::bounce(float dt, float speed, float speedShare, float verticalKick) {
    // The body lags its chassis: a chassis jolted upwards (a landing stops its fall) leaves the body
    // moving down relative to it, so the spring takes the opposite of the kick.
    springSpeed_ -= verticalKick;
    float omega = kTwoPi * std::max(bounceFrequency, 0.0f);
    float travel = std::fabs(maxTravel);
    for (float left = dt; left > 0; left -= kSpringStep) {
        float h = std::min(left, kSpringStep);
        springSpeed_ += (-omega * omega * spring_ - 2.0f * bounceDamping * omega * springSpeed_) * h;
        spring_ += springSpeed_ * h;
        if (std::fabs(spring_) >= travel) { // the bump stop: the travel ends here and the motion with it
            spring_ = std::clamp(spring_, -travel, travel);
            springSpeed_ = 0;
        }
    }
    if (rippleLength > 0)
        ripplePhase_ = std::fmod(ripplePhase_ + std::fabs(speed) * dt / rippleLength * kTwoPi, kTwoPi);
    offset_ = std::clamp(spring_ + roughness * speedShare * std::sin(ripplePhase_), -travel, travel);
}

void VehicleSway::pose() {
    // Lean about the forward axis (a positive angle about +z lowers +x, so the top goes right for a
    // negative one), then pitch about the axle line (a positive angle about +x lowers the nose).
    engine::Quat sway =
        engine::Quat::axisAngle({0, 0, 1}, -lean_) * engine::Quat::axisAngle({1, 0, 0}, -pitch_);
    transform().setLocalRotation(restRotation_ * sway);
    transform().setLocalPosition(restPosition_ + restRotation_ * engine::Vec3{0, offset_, 0});
}

} // namespace kit
