// game/roster/Players.cpp — the rider and bike roster entry's scene-data fields.
#include "game/roster/Players.hpp"

#include "engine/data/Reflector.hpp"

// Binds the fields of a roster entry to their names in the scene data; the strings, odd spellings
// included, must match that data for an entry to be filled.
void Players::reflect(engine::Reflector<Players>& r) {
    r.field("PlayerOBJ", &Players::PlayerOBJ)
        .field("name", &Players::name)
        .field("age", &Players::age)
        .field("occupation", &Players::occupation)
        .field("Experiance", &Players::Experiance)
        .field("DrivingSkills", &Players::DrivingSkills)
        .field("Speed", &Players::Speed)
        .field("Price", &Players::Price);
}
