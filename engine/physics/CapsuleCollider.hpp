// engine/physics/CapsuleCollider.hpp — a capsule collider: centre, radius, full height and axis.
#pragma once
#include "engine/physics/Collider.hpp"

namespace engine {

template <class T>
class Reflector;

// `height` is the full length, caps included, along `direction` (0 x, 1 y, 2 z of the object); a height
// below twice the radius gives a sphere. The radius scales with the larger of the two other axes'
// world scale factors, the height with the scale along the axis.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    static void reflect(Reflector<CapsuleCollider>& r);

    PhysicsShape shape(Vec3 worldScale) const override;
    std::string dataProblem() const override;
};

} // namespace engine
