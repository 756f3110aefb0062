// kit/fps/Health.hpp — hit points of the on-foot player or an enemy, with a "reached zero" notification.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/data/BoundCall.hpp"

namespace engine {
template <class T>
class Reflector;
}

namespace kit {

// Shared by the on-foot player and the enemy kit. Health never goes below 0 nor above maxHealth.
// Reaching 0 runs onHealthZero once (the scene binds the player's to the flow's game over) and, with
// destroyOnZero, destroys the object at the end of the frame (an enemy leaving its group).
class Health : public engine::Component {
public:
    float maxHealth = 100.0f;
    float health = 100.0f;
    bool destroyOnZero = false;
    engine::CallList onHealthZero;

    static void reflect(engine::Reflector<Health>& r);

    void TakeDamage(float amount);
    void Heal(float amount);
    bool isDead() const { return health <= 0.0f; }

private:
    bool reported_ = false; // onHealthZero ran; a heal above zero arms it again
};

} // namespace kit
