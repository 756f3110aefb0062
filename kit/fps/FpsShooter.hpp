// kit/fps/FpsShooter.hpp — the on-foot player's fire control over its weapons.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Fault.hpp"

namespace engine {
template <class T>
class Reflector;
}

namespace kit {

class FpsWeapon;

// Fires the first live weapon of `weapons` (the one whose gun object is switched on): each frame while
// the fire key ("f" or "return") or a game controller's right trigger (past half way) is held, and on
// every call of Fire (an on-screen fire button, which a touch player presses once per shot or holds
// with FireHeld). Ammunition from a pickup goes to the
// live weapon, or to the first one when none is live.
class FpsShooter : public engine::Component {
public:
    engine::List<engine::Ref<FpsWeapon>> weapons;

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
