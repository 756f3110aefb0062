// engine/physics/PhysicsTypes.cpp — physics component registration.
#include "engine/physics/PhysicsTypes.hpp"

#include "engine/data/TypeRegistry.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"

namespace engine {

// Pairs component classes with string literals, so renaming a C++ class leaves its key unchanged,
// while editing a literal breaks scene data that still uses the old name.
void registerPhysicsTypes() {
    TypeRegistry::add<Rigidbody>("Rigidbody");
    TypeRegistry::add<BoxCollider>("BoxCollider");
    TypeRegistry::add<SphereCollider>("SphereCollider");
    TypeRegistry::add<CapsuleCollider>("CapsuleCollider");
}

} // namespace engine
