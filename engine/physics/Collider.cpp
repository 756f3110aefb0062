// engine/physics/Collider.cpp — collider registration with the world's physics system.
#include "engine/physics/Collider.hpp"

#include "engine/core/Object.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace engine {

Collider::~Collider() {
    // Covers a collider destroyed while still registered, so the system is not left holding a
    // dangling reference.
    if (registration_.system) registration_.system->remove(*this);
}

void Collider::onEnabled() {
    // With no physics system for the world, enabling does nothing.
    if (PhysicsSystem* physics = PhysicsSystem::of(world())) physics->add(*this);
}

void Collider::onDisabled() {
    if (registration_.system) registration_.system->remove(*this);
}

void Collider::fieldsChanged() {
    if (registration_.system) registration_.system->fieldsChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // The search starts at the collider's own object, so the nearest live body wins; one that is
    // not live is passed over and the climb continues.
    for (const Object* o = &object(); o; o = o->parent())
        for (auto& c : o->components())
            if (auto* body = dynamic_cast<Rigidbody*>(c.get()); body && body->isLive()) return body;
    return nullptr;
}

} // namespace engine
