// game/mission/Enemy_Damage.cpp — every collision logged; one with the player reported.
#include "game/mission/Enemy_Damage.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"
#include "game/mission/Game_Controller.hpp"

// Logs whatever this object runs into, but passes on only a collision with an object tagged
// Player. The report goes through the mission flow controller to the chase bar, which ends the
// chase.
void Enemy_Damage::reflect(engine::Reflector<Enemy_Damage>&) {}

void Enemy_Damage::onCollisionBegin(const engine::Contact& contact) {
    engine::Object& other = *contact.other;
    engine::Log::write("name" + other.name());
    engine::Log::write("Tag" + other.tag());
    if (!other.compareTag("Player")) return;
    engine::Log::write("Collision________");
    Game_Controller::instance->DamgeCarInsatance();
}
