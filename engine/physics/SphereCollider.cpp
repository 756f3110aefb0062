// engine/physics/SphereCollider.cpp — the sphere collider's fields and shape.
#include "engine/physics/SphereCollider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/data/Reflector.hpp"

namespace engine {

// Publishes the sphere's settings by name and builds a PhysicsShape from them at a given world
// scale.
void SphereCollider::reflect(Reflector<SphereCollider>& r) {
    // `&Collider::center` points to a Collider member; the cast makes it a SphereCollider one.
    r.field("center", static_cast<Vec3 SphereCollider::*>(&Collider::center))
        .field("radius", &SphereCollider::radius)
        .field("isTrigger", static_cast<bool SphereCollider::*>(&Collider::isTrigger));
}

PhysicsShape SphereCollider::shape(Vec3 worldScale) const {
    float s = std::max({std::fabs(worldScale.x), std::fabs(worldScale.y), std::fabs(worldScale.z)});
    PhysicsShape out;
    out.kind = ShapeKind::Sphere;
    // Scale (1, -3, 2) with radius 0.5 gives 1.5; the floor keeps a zero radius or scale from
    // giving an empty sphere.
    out.radius = std::max(std::fabs(radius) * s, 0.0005f);
    out.trigger = isTrigger;
    out.position = center;
    return out;
}

} // namespace engine
