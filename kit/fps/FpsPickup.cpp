// kit/fps/FpsPickup.cpp — pickup gains.
#include "kit/fps/FpsPickup.hpp"

#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"
#include "kit/fps/FpsShooter.hpp"
#include "kit/fps/Health.hpp"

namespace kit {

// Hands a pickup's health and ammunition to the first "Player" object that enters its trigger;
// taken_ then turns later entries away.
void FpsPickup::reflect(engine::Reflector<FpsPickup>& r) {
    r.field("healthGain", &FpsPickup::healthGain).field("ammoGain", &FpsPickup::ammoGain);
}

void FpsPickup::onTriggerEnter(const engine::Contact& c) {
    if (taken_ || !c.other->compareTag("Player")) return;
    taken_ = true;
    // The two gains are looked up separately, so a player lacking one component still gets the
    // other.
    if (Health* health = c.other->getComponentInParent<Health>()) health->Heal(healthGain);
    if (FpsShooter* shooter = c.other->getComponentInParent<FpsShooter>()) shooter->AddAmmo(ammoGain);
}

} // namespace kit
