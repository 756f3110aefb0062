// game/wiring/ParkApart.hpp — a scene-data helper of the chase's end cut-scene: parks the player's vehicle
// clear of the runaway it has just rammed, so the frozen pair never stand inside each other.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Fault.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Vec3.hpp"

namespace engine {
class Object;
template <class T>
class Reflector;
} // namespace engine

// The catch freezes both vehicles in the frame of the ram, when the physics has not yet pushed them
// apart: they stay overlapped for the whole cut-scene. When this object becomes active (the end
// cut-scene starts), the player's vehicle (the controller's player[CurrentPlayer]) is moved straight
// away from `chased`, flat, until the two bodies' boxes are `gap` metres apart along that line; a
// vehicle already that far away is left where it is. Headings are kept.
class ParkApart : public engine::Component {
public:
    engine::Ref<engine::Object> chased;
    float gap = 1.5f; // metres

    static void reflect(engine::Reflector<ParkApart>& r);

    // How far a body's box colliders reach from its origin along the flat unit direction `d`.
    static float reach(const engine::Object& body, engine::Vec3 d);

protected:
    void onEnabled() override;
};
