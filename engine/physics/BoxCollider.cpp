// engine/physics/BoxCollider.cpp — the box collider's fields and shape.
#include "engine/physics/BoxCollider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/data/Reflector.hpp"

namespace engine {

namespace {
constexpr float kMinDimension = 0.001f;
float half(float length, float scale) {
    return std::max(std::fabs(length * scale), kMinDimension) * 0.5f;
}
} // namespace

void BoxCollider::reflect(Reflector<BoxCollider>& r) {
    r.field("center", static_cast<Vec3 BoxCollider::*>(&Collider::center))
        .field("size", &BoxCollider::size)
        .field("isTrigger", static_cast<bool BoxCollider::*>(&Collider::isTrigger));
}

PhysicsShape BoxCollider::shape(Vec3 worldScale) const {
    PhysicsShape s;
    s.kind = ShapeKind::Box;
    // A zero side is a common way to write a flat plate: it becomes 1 mm thick, not an error.
    s.halfExtents = {half(size.x, worldScale.x), half(size.y, worldScale.y), half(size.z, worldScale.z)};
    s.trigger = isTrigger;
    s.position = center;
    return s;
}

} // namespace engine
