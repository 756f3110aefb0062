// engine/physics/Rigidbody.cpp — the body's fields and the calls it forwards to the physics system.
#include "engine/physics/Rigidbody.hpp"

#include "engine/data/Reflector.hpp"
#include "engine/physics/PhysicsSystem.hpp"

namespace engine {

void Rigidbody::reflect(Reflector<Rigidbody>& r) {
    r.field("mass", &Rigidbody::mass)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("useGravity", &Rigidbody::useGravity)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("freezeAll", &Rigidbody::freezeAll)
        .field("freezeRotation", &Rigidbody::freezeRotation)
        .field("freezeRotationX", &Rigidbody::freezeRotationX)
        .field("freezeRotationY", &Rigidbody::freezeRotationY)
        .field("freezeRotationZ", &Rigidbody::freezeRotationZ)
        .field("centerOfMass", &Rigidbody::centerOfMass)
        .method("setFreezeAll", &Rigidbody::setFreezeAll);
}

Rigidbody::~Rigidbody() {
    if (registration_.system) registration_.system->remove(*this);
}

void Rigidbody::onEnabled() {
    if (PhysicsSystem* physics = PhysicsSystem::of(world())) physics->add(*this);
}

void Rigidbody::onDisabled() {
    if (registration_.system) registration_.system->remove(*this);
}

Vec3 Rigidbody::velocity() const {
    return registration_.system ? registration_.system->velocity(*this) : velocity_;
}

void Rigidbody::setVelocity(Vec3 v) {
    if (registration_.system)
        registration_.system->setVelocity(*this, v);
    else if (!isKinematic && !freezeAll)
        velocity_ = v;
}

Vec3 Rigidbody::angularVelocity() const {
    return registration_.system ? registration_.system->angularVelocity(*this) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    if (registration_.system)
        registration_.system->setAngularVelocity(*this, w);
    else if (!isKinematic && !freezeAll)
        angularVelocity_ = w;
}

// Outside a physics world there is no mass model to turn a force into motion, and no step to apply
// it over: pushes wait for nothing and are dropped, as they would be for a body that is not simulated.
void Rigidbody::addForce(Vec3 force, ForceMode mode) {
    if (registration_.system) registration_.system->push(*this, force, mode, false);
}

void Rigidbody::addTorque(Vec3 torque, ForceMode mode) {
    if (registration_.system) registration_.system->push(*this, torque, mode, true);
}

void Rigidbody::movePosition(Vec3 p) {
    if (registration_.system)
        registration_.system->movePosition(*this, p);
    else
        transform().setPosition(p);
}

void Rigidbody::moveRotation(const Quat& q) {
    if (registration_.system)
        registration_.system->moveRotation(*this, q);
    else
        transform().setRotation(q);
}

void Rigidbody::setFreezeAll(bool frozen) {
    freezeAll = frozen;
    if (frozen) velocity_ = angularVelocity_ = Vec3{};
    if (registration_.system) registration_.system->applySettings(*this);
}

} // namespace engine
