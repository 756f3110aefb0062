// game/combat/PlayerTrigerScript.cpp — the finish trigger.
#include "game/combat/PlayerTrigerScript.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/combat/GameManager.hpp"

void PlayerTrigerScript::reflect(engine::Reflector<PlayerTrigerScript>&) {}

// Reports on every entry; the victory report tolerates repeats.
void PlayerTrigerScript::onTriggerEnter(const engine::Contact& c) {
    engine::Object& other = *c.other;
    engine::Log::write(other.name());
    if (!other.compareTag("Bike") && !other.compareTag("Player")) return;
    // The bike's collider sits two levels below the bike's physical body.
    if (other.compareTag("Bike"))
        other.parentRef()->parentRef()->requireComponent<engine::Rigidbody>().setFreezeAll(true);
    GameManager::Instance->LevelComplete();
}
