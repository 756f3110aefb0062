// engine/physics/PhysicsShape.hpp — one convex piece of a physics body, as colliders describe it.
#pragma once
#include "engine/math/Quat.hpp"
#include "engine/math/Vec3.hpp"

namespace engine {

enum class ShapeKind { Box, Sphere, Capsule };

// Dimensions are in world units (scale applied); `position` and `rotation` place the piece in the frame
// of whatever holds it. A capsule's `height` is its full length, caps included, along `axis`
// (0 x, 1 y, 2 z); when it is less than twice the radius the capsule is a sphere.
struct PhysicsShape {
    ShapeKind kind = ShapeKind::Box;
    Vec3 halfExtents{0.5f, 0.5f, 0.5f}; // box
    float radius = 0.5f;                // sphere, capsule
    float height = 2.0f;                // capsule
    int axis = 1;                       // capsule
    bool trigger = false;               // a volume that reports overlaps and pushes nothing
    Vec3 position{};
    Quat rotation{};

    bool operator==(const PhysicsShape&) const = default;
};

} // namespace engine
