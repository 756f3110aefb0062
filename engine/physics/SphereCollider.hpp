// engine/physics/SphereCollider.hpp — a sphere collider: a centre and a radius.
#pragma once
#include "engine/physics/Collider.hpp"

namespace engine {

template <class T>
class Reflector;

// Scaled by the largest of the object's three world scale factors, so it stays a sphere.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    static void reflect(Reflector<SphereCollider>& r);

    PhysicsShape shape(Vec3 worldScale) const override;
};

} // namespace engine
