// kit/fps/FpsShooter.cpp — the fire control.
#include "kit/fps/FpsShooter.hpp"

#include "engine/data/Reflector.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Button.hpp"
#include "kit/fps/FpsWeapon.hpp"

namespace kit {

// Decides which weapon fires and when: held inputs and bound calls alike end in Fire, which passes
// the shot to the first live weapon in list order. onUpdate polls keys, pad and button each frame
// and joins them with the flag that FireHeld leaves set between frames.
void FpsShooter::reflect(engine::Reflector<FpsShooter>& r) {
    r.field("weapons", &FpsShooter::weapons).field("fireButton", &FpsShooter::fireButton);
    r.method("Fire", &FpsShooter::Fire)
        .method("FireHeld", &FpsShooter::FireHeld)
        .method("AddAmmo", &FpsShooter::AddAmmo);
}

FpsWeapon* FpsShooter::liveWeapon() const {
    // Looked up afresh on each call, so a change of gun takes effect at once.
    for (const auto& w : weapons)
        if (FpsWeapon* weapon = w.get(); weapon && weapon->isLive()) return weapon;
    return nullptr;
}

void FpsShooter::Fire() {
    if (FpsWeapon* weapon = liveWeapon()) weapon->Fire();
}

void FpsShooter::FireHeld(bool held) {
    held_ = held;
}

void FpsShooter::AddAmmo(int rounds) {
    if (FpsWeapon* weapon = liveWeapon())
        weapon->AddAmmo(rounds);
    else if (!weapons.empty())
        weapons[0]->AddAmmo(rounds);
}

// The weapon's own interval paces a held trigger.
void FpsShooter::onUpdate() {
    engine::Input* input = engine::Input::current();
    // Without an Input this is false, yet the button and FireHeld still fire.
    const bool keyHeld =
        input && (input->key("f") || input->key("return") || input->padAxis("righttrigger") > 0.5f);
    const engine::Button* button = fireButton.get();
    if (held_ || keyHeld || (button && button->isHeld())) Fire();
}

// A button released while the player was switched off never sends its "up".
void FpsShooter::onDisabled() {
    held_ = false;
}

} // namespace kit
