// game/mission/Level_Class.cpp — the record's one field.
#include "game/mission/Level_Class.hpp"

#include "engine/data/Reflector.hpp"

void Level_Class::reflect(engine::Reflector<Level_Class>& r) {
    r.field("Levels", &Level_Class::Levels);
}
