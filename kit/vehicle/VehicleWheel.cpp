// kit/vehicle/VehicleWheel.cpp — a model's wheel rolled by the distance driven and turned by the steering.
#include "kit/vehicle/VehicleWheel.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"
#include "kit/vehicle/VehicleController.hpp"

namespace kit {

namespace {
constexpr float kRadToDeg = 57.2957795f;
} // namespace

void VehicleWheel::reflect(engine::Reflector<VehicleWheel>& r) {
    r.field("vehicle", &VehicleWheel::vehicle)
        .field("radius", &VehicleWheel::radius)
        .field("steerAngle", &VehicleWheel::steerAngle)
        .field("steerSpeed", &VehicleWheel::steerSpeed);
}

float VehicleWheel::rollDegrees(float distance, float radius) {
    if (radius <= 0) return 0;
    return distance / radius * kRadToDeg;
}

float VehicleWheel::steerTowards(float current, float input, float maxAngle, float speed, float dt) {
    float target = std::clamp(input, -1.0f, 1.0f) * maxAngle;
    float step = std::max(speed, 0.0f) * dt;
    if (current < target) return std::min(target, current + step);
    return std::max(target, current - step);
}

void VehicleWheel::onCreated() {
    rest_ = transform().localRotation();
    if (!vehicle)
        vehicle = engine::Ref<VehicleController>(object().getComponentInParent<VehicleController>());
}

VehicleController* VehicleWheel::driven() const {
    VehicleController* v = vehicle.get();
    // A vehicle whose object is switched off (a combat bike parked while its rider walks) is not driving.
    return v && v->isLive() ? v : nullptr;
}

void VehicleWheel::onUpdate() {
    float dt = static_cast<float>(world().deltaTime());
    VehicleController* v = driven();
    if (dt <= 0 || !v) return;
    // fmod keeps the angle small, so a long drive loses no precision in the pose.
    roll_ = std::fmod(roll_ + rollDegrees(v->speed() * dt, radius), 360.0f);
    if (steerAngle != 0)
        steer_ = steerTowards(steer_, v->inputEnabled ? v->steer : 0.0f, steerAngle, steerSpeed, dt);
    transform().setLocalRotation(rest_ * engine::Quat::axisAngle({0, 1, 0}, steer_) *
                                 engine::Quat::axisAngle({1, 0, 0}, roll_));
}

} // namespace kit
