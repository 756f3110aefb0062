// engine/physics/PhysicsTypes.hpp — registers the physics components under the names scene data uses.
#pragma once

namespace engine {

// "Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider". Safe to call more than once.
void registerPhysicsTypes();

} // namespace engine
