// kit/fps/Health.cpp — hit points and the "reached zero" notification.
#include "kit/fps/Health.hpp"

#include <algorithm>

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"

namespace kit {

// Lowers and raises hit points and announces the fall to zero. TakeDamage sets reported_ on
// reaching zero and then ignores further damage until Heal brings health above zero and clears the
// flag.
void Health::reflect(engine::Reflector<Health>& r) {
    r.field("maxHealth", &Health::maxHealth)
        .field("health", &Health::health)
        .field("destroyOnZero", &Health::destroyOnZero)
        .field("onHealthZero", &Health::onHealthZero);
    r.method("TakeDamage", &Health::TakeDamage).method("Heal", &Health::Heal);
}

void Health::TakeDamage(float amount) {
    if (amount <= 0.0f || reported_) return; // nothing hurts what is already down
    health = std::max(0.0f, health - amount);
    if (health > 0.0f) return;
    // Set before the calls run, so that one of them dealing damage here again returns at once
    // instead of announcing zero a second time.
    reported_ = true;
    onHealthZero.invoke();
    if (destroyOnZero) world().destroy(&object());
}

void Health::Heal(float amount) {
    if (amount <= 0.0f) return;
    health = std::min(maxHealth, health + amount);
    if (health > 0.0f) reported_ = false;
}

} // namespace kit
