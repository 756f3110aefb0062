// engine/physics/ForceMode.hpp — how Rigidbody::addForce and addTorque read their vector.
#pragma once

namespace engine {

enum class ForceMode {
    Force,          // newtons (newton-metres), applied over the next physics step; mass matters
    Impulse,        // newton-seconds, applied at once; mass matters
    VelocityChange, // metres (radians) per second added at once, whatever the mass
    Acceleration,   // metres (radians) per second squared over the next physics step, whatever the mass
};

} // namespace engine
