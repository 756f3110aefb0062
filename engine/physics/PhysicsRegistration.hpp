// engine/physics/PhysicsRegistration.hpp — a Rigidbody's or collider's place in its PhysicsSystem.
#pragma once

namespace engine {

class PhysicsSystem;

// Set while the component is live and a PhysicsSystem exists for its world; `index` is its slot in the
// system's list of its kind, so leaving is O(1). The system clears `system` when it goes first, so a
// component that outlives it (or is dropped without callbacks) never touches freed memory.
struct PhysicsRegistration {
    PhysicsSystem* system = nullptr;
    int index = -1;
};

} // namespace engine
