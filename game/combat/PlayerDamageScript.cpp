// game/combat/PlayerDamageScript.cpp — a damage value attached to an object.
#include "game/combat/PlayerDamageScript.hpp"

#include "engine/data/Reflector.hpp"

void PlayerDamageScript::reflect(engine::Reflector<PlayerDamageScript>& r) {
    r.field("damageAmt", &PlayerDamageScript::damageAmt);
}
