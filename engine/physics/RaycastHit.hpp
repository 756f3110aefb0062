// engine/physics/RaycastHit.hpp — what a ray query reports about the collider it hit first.
#pragma once
#include "engine/core/Ref.hpp"
#include "engine/math/Vec3.hpp"

namespace engine {

class Object;
class Component;

struct RaycastHit {
    Vec3 point;              // where the ray met the surface, world space
    Vec3 normal;             // the surface normal there, unit length, facing the ray's origin side
    float distance = 0;      // from the ray's origin to `point`
    Ref<Object> object;      // the collider's object
    Ref<Component> collider; // the collider component (a BoxCollider, SphereCollider or CapsuleCollider)
};

} // namespace engine
