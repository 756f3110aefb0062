// kit/vehicle/VehicleController.cpp — arcade driving: drive along the ground, grip, steering, downforce.
#include "kit/vehicle/VehicleController.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/math/Quat.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/physics/Rigidbody.hpp"

using engine::Vec3;

namespace kit {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kDegToRad = kPi / 180.0f;
// Below this forward speed the vehicle counts as stopped: throttle the other way starts reversing
// (or driving off) instead of braking.
constexpr float kStoppedSpeed = 0.3f;

// `value` moved towards zero by `amount` (>= 0), never past it.
float towardZero(float value, float amount) {
    if (value > 0) return std::max(0.0f, value - amount);
    return std::min(0.0f, value + amount);
}
} // namespace

void VehicleController::reflect(engine::Reflector<VehicleController>& r) {
    r.field("throttle", &VehicleController::throttle)
        .field("steer", &VehicleController::steer)
        .field("brake", &VehicleController::brake)
        .field("inputEnabled", &VehicleController::inputEnabled)
        .field("maxSpeed", &VehicleController::maxSpeed)
        .field("acceleration", &VehicleController::acceleration)
        .field("brakeDeceleration", &VehicleController::brakeDeceleration)
        .field("reverseMaxSpeed", &VehicleController::reverseMaxSpeed)
        .field("turnRate", &VehicleController::turnRate)
        .field("fullTurnSpeed", &VehicleController::fullTurnSpeed)
        .field("grip", &VehicleController::grip)
        .field("downforce", &VehicleController::downforce)
        .field("rollingResistance", &VehicleController::rollingResistance)
        .field("groundProbe", &VehicleController::groundProbe)
        .field("wheels", &VehicleController::wheels)
        .field("wheelRadius", &VehicleController::wheelRadius);
}

engine::Rigidbody& VehicleController::body() const {
    return object().requireComponent<engine::Rigidbody>();
}

float VehicleController::speed() const {
    return engine::dot(body().velocity(), transform().forward());
}

float VehicleController::groundSpeed() const {
    Vec3 v = body().velocity();
    return std::sqrt(v.x * v.x + v.z * v.z);
}

void VehicleController::onCreated() {
    if (auto* rb = object().getComponent<engine::Rigidbody>()) holdRotation(*rb);
}

void VehicleController::holdRotation(engine::Rigidbody& rb) {
    // Upright for good, and no spin from the simulation: contact friction on a box sliding over the
    // floor twists it a few degrees a second, which no driver could hold straight against. The heading
    // is the controller's alone (see drive), so a bump shoves the vehicle but never spins it round.
    // Checked again every frame, for a body added after the controller.
    if (rb.freezeRotation) return;
    rb.freezeRotation = true;
    rb.setAngularVelocity({});
}

void VehicleController::onUpdate() {
    float dt = static_cast<float>(world().deltaTime());
    if (dt <= 0) return; // paused: hold everything as it is
    Vec3 normal;
    grounded_ = probeGround(normal);
    if (grounded_) drive(dt, normal);
    spinWheels(dt);
}

float VehicleController::probeLift() const {
    // The highest centre of the body's own solid colliders above the origin: a point inside the body,
    // where no other solid can be. A ray from the origin itself misses the road whenever the origin is
    // on or below the road's surface (a bike's origin is where its wheels touch down), since a ray
    // that starts inside a collider does not see it.
    float lift = 0;
    const engine::Rigidbody* rb = &body();
    const Vec3 origin = transform().position();
    auto visit = [&](auto& self, const engine::Object& o) -> void {
        for (const auto& component : o.components()) {
            const auto* c = dynamic_cast<const engine::Collider*>(component.get());
            if (c && c->isLive() && !c->isTrigger && c->attachedRigidbody() == rb)
                lift =
                    std::max(lift, engine::dot(o.transform().transformPoint(c->center) - origin, Vec3::up()));
        }
        for (const auto& child : o.children())
            if (child->activeInHierarchy()) self(self, *child);
    };
    visit(visit, object());
    return lift;
}

bool VehicleController::probeGround(Vec3& normal) const {
    engine::PhysicsSystem* physics = engine::PhysicsSystem::of(world());
    if (!physics) return false;
    // The ray starts inside the body (see probeLift) and reaches groundProbe below the origin. One of
    // our own colliders that it meets on the way (a bumper below the centre, say) is stepped over.
    float lift = probeLift();
    Vec3 origin = transform().position() + Vec3::up() * lift;
    float left = lift + groundProbe;
    for (int tries = 0; tries < 4 && left > 0; ++tries) {
        auto hit = physics->raycast(origin, {0, -1, 0}, left);
        if (!hit) return false;
        engine::Object* o = hit->object.get();
        if (o && o != &object() && !o->isChildOf(object())) {
            normal = hit->normal;
            return normal.y > 0.5f; // steeper than 60°: a wall, not ground
        }
        origin = hit->point + Vec3{0, -0.01f, 0};
        left -= hit->distance + 0.01f;
    }
    return false;
}

void VehicleController::drive(float dt, Vec3 n) {
    engine::Rigidbody& rb = body();
    holdRotation(rb);
    Vec3 v = rb.velocity();
    Vec3 forward = transform().forward();
    Vec3 along = (forward - n * engine::dot(forward, n)).normalized();
    Vec3 side = engine::cross(n, along); // right, in the left-handed frame
    float vf = engine::dot(v, along);
    float vs = engine::dot(v, side);
    Vec3 rest = v - along * vf - side * vs; // along the normal: gravity and bumps, the physics' own

    float t = inputEnabled ? std::clamp(throttle, -1.0f, 1.0f) : 0.0f;
    float s = inputEnabled ? std::clamp(steer, -1.0f, 1.0f) : 0.0f;
    bool braking = inputEnabled && brake;

    if (braking) {
        vf = towardZero(vf, brakeDeceleration * dt);
    } else if (t > 0) {
        if (vf < -kStoppedSpeed)
            vf = towardZero(vf, brakeDeceleration * t * dt); // rolling back: throttle brakes first
        else if (vf < maxSpeed * t)
            vf = std::min(vf + acceleration * t * dt, maxSpeed * t);
        else
            vf = std::max(maxSpeed * t, vf - rollingResistance * dt); // over the cap (downhill): ease off
    } else if (t < 0) {
        if (vf > kStoppedSpeed)
            vf = towardZero(vf, brakeDeceleration * -t * dt);
        else if (vf > -reverseMaxSpeed * -t)
            vf = std::max(vf + acceleration * t * dt, -reverseMaxSpeed * -t);
        else
            vf = std::min(-reverseMaxSpeed * -t, vf + rollingResistance * dt);
    } else {
        vf = towardZero(vf, rollingResistance * dt);
    }
    vs *= std::exp(-std::max(grip, 0.0f) * dt);

    Vec3 target = along * vf + side * vs + rest;
    rb.addForce(target - v, engine::ForceMode::VelocityChange);
    if (maxSpeed > 0 && downforce > 0) {
        float k = std::min(std::fabs(vf) / maxSpeed, 1.5f);
        rb.addForce(-n * (downforce * k * k), engine::ForceMode::Acceleration);
    }

    // Yaw about world up: the rate grows with speed up to fullTurnSpeed and flips when reversing. The
    // body keeps its velocity through the turn; grip then brings it round to the new nose.
    float factor = fullTurnSpeed > 0 ? std::clamp(vf / fullTurnSpeed, -1.0f, 1.0f) : (vf >= 0 ? 1.0f : -1.0f);
    float yaw = s * turnRate * factor * dt;
    if (yaw != 0) rb.moveRotation(engine::Quat::axisAngle(Vec3::up(), yaw) * transform().rotation());
}

void VehicleController::spinWheels(float dt) {
    if (wheels.empty() || wheelRadius <= 0) return;
    float degrees = speed() * dt / wheelRadius / kDegToRad;
    for (const engine::Ref<engine::Object>& wheel : wheels)
        if (engine::Object* o = wheel.get()) o->transform().rotate({degrees, 0, 0});
}

} // namespace kit
