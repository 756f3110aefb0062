// kit/fps/FpsShooter.hpp — the on-foot player's fire control over its weapons.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Fault.hpp"

namespace engine {
class Button;
template <class T>
class Reflector;
} // namespace engine

namespace kit {

class FpsWeapon;

// Fires the first live weapon of `weapons` (the one whose gun object is switched on): each frame while
// the fire key ("f" or "return"), a game controller's right trigger (past half way) or the on-screen
// `fireButton` is held (Button::isHeld: a thumb that went down on it and stays over it), while
// FireHeld(true) holds, and on every call of Fire (the button may bind it too); the weapon's own
// interval paces them all, so a tap on the button fires one shot and a thumb held there fires on. Ammunition
// from a pickup goes to the live weapon, or to the first one when none is live.
class FpsShooter : public engine::Component {
public:
    engine::List<engine::Ref<FpsWeapon>> weapons;
    engine::Ref<engine::Button> fireButton; // empty: none on screen

    static void reflect(engine::Reflector<FpsShooter>& r);

    void Fire();
    void FireHeld(bool held); // a hold-to-fire button: down true, up false
    void AddAmmo(int rounds);
    FpsWeapon* liveWeapon() const;

protected:
    void onUpdate() override;
    void onDisabled() override;

private:
    bool held_ = false;
};

} // namespace kit
