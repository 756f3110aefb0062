// engine/physics/BoxCollider.hpp — a box collider: a centre and the box's full size on each axis.
#pragma once
#include "engine/physics/Collider.hpp"

namespace engine {

template <class T>
class Reflector;

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1}; // full lengths along the object's local axes, before scale

    static void reflect(Reflector<BoxCollider>& r);

    PhysicsShape shape(Vec3 worldScale) const override;
};

} // namespace engine
