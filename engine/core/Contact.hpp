// engine/core/Contact.hpp — what a physics report tells a component about the other side of a contact.
#pragma once
#include "engine/core/Ref.hpp"
#include "engine/math/Vec3.hpp"

namespace engine {

class Object;
class Component;

// The other collider and its object (name, tag and parent links are read through the object).
struct Contact {
    Ref<Object> other;            // the other collider's object
    Ref<Component> otherCollider; // the other collider component
    Vec3 point;              // a contact point in world space (collisions; the other's position for triggers)
    Vec3 normal;             // from the other towards this object (collisions)
    float relativeSpeed = 0; // collisions: the closing speed along the normal
};

} // namespace engine
