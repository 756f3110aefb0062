// engine/physics/Collider.hpp — the base of box, sphere and capsule colliders: centre, trigger flag, body.
#pragma once
#include <string>

#include "engine/core/Component.hpp"
#include "engine/math/Vec3.hpp"
#include "engine/physics/PhysicsRegistration.hpp"
#include "engine/physics/PhysicsShape.hpp"

namespace engine {

class Rigidbody;

// A collider is part of the body of the nearest live Rigidbody on its object or an ancestor; with none
// it is static geometry. It takes part while it is live (enabled, object active). Its shape follows its
// object's world scale. A trigger pushes nothing and reports overlaps to its object's components (see
// PhysicsSystem); a solid collider reports collisions.
//
// Fields may be changed at any time. The physics system reads them when the collider goes live, when
// its object or an ancestor moves, and before each step for the parts of bodies; static geometry
// that stands still is not looked at again (a scene holds thousands of such colliders), so a change
// to a live static collider's fields is announced with fieldsChanged() and applied before the next
// step or query.
class Collider : public Component {
public:
    Vec3 center{}; // in the object's local space (so scaled with it)
    bool isTrigger = false;

    // The body this collider belongs to: the live Rigidbody on this object or the nearest ancestor
    // holding one; nullptr for static geometry.
    Rigidbody* attachedRigidbody() const;

    // The shape with `worldScale` applied to its dimensions (by magnitude; every dimension at least
    // 1 mm); `position` is `center`, unscaled, and `rotation` the identity: the system places it.
    virtual PhysicsShape shape(Vec3 worldScale) const = 0;
    // A description of field values that had to be corrected to build the shape ("" when none).
    virtual std::string dataProblem() const { return {}; }
    // Says that fields of this live collider were changed (see above).
    void fieldsChanged();

    ~Collider() override;

protected:
    void onEnabled() final;
    void onDisabled() final;

private:
    friend class PhysicsSystem;
    PhysicsRegistration registration_;
};

} // namespace engine
