// game/roster/PlayerClass.cpp — the character roster entry's scene-data fields.
#include "game/roster/PlayerClass.hpp"

#include "engine/data/Reflector.hpp"

void PlayerClass::reflect(engine::Reflector<PlayerClass>& r) {
    r.field("PlayerObject", &PlayerClass::PlayerObject).field("PlayerPrice", &PlayerClass::PlayerPrice);
}
