// game/combat/levelsClass.cpp — one game mode's combat level objects.
#include "game/combat/levelsClass.hpp"

#include "engine/data/Reflector.hpp"

void levelsClass::reflect(engine::Reflector<levelsClass>& r) {
    r.field("Levels", &levelsClass::Levels);
}
