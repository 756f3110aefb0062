// engine/physics/CapsuleCollider.cpp — the capsule collider's fields and shape.
#include "engine/physics/CapsuleCollider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/data/Reflector.hpp"

namespace engine {

namespace {
bool validAxis(int direction) {
    return direction >= 0 && direction <= 2;
}
} // namespace

void CapsuleCollider::reflect(Reflector<CapsuleCollider>& r) {
    r.field("center", static_cast<Vec3 CapsuleCollider::*>(&Collider::center))
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction)
        .field("isTrigger", static_cast<bool CapsuleCollider::*>(&Collider::isTrigger));
}

PhysicsShape CapsuleCollider::shape(Vec3 worldScale) const {
    // A bad direction falls back to y, which keeps the indexing below in range; dataProblem()
    // words the same fallback.
    int axis = validAxis(direction) ? direction : 1;
    float scales[3] = {std::fabs(worldScale.x), std::fabs(worldScale.y), std::fabs(worldScale.z)};
    // The modulo wraps to the other two axes: with axis 1 and scale (2, 1, 3) this is 3, so radius
    // 0.5 becomes 1.5.
    float across = std::max(scales[(axis + 1) % 3], scales[(axis + 2) % 3]);
    PhysicsShape s;
    s.kind = ShapeKind::Capsule;
    s.axis = axis;
    // The floor keeps the diameter at 1 mm when radius or scale is zero; height needs none, as a
    // short capsule is a sphere.
    s.radius = std::max(std::fabs(radius) * across, 0.0005f);
    s.height = std::fabs(height) * scales[axis];
    s.trigger = isTrigger;
    s.position = center;
    return s;
}

std::string CapsuleCollider::dataProblem() const {
    if (validAxis(direction)) return {};
    return "direction " + std::to_string(direction) + " is not 0, 1 or 2 (x, y, z); using 1 (y)";
}

} // namespace engine
