// game/combat/EneimesTemplate.cpp — one enemy set of the spawner.
#include "game/combat/EneimesTemplate.hpp"

#include "engine/data/Reflector.hpp"

void EneimesTemplate::reflect(engine::Reflector<EneimesTemplate>& r) {
    r.field("EnemesTemplateObjects", &EneimesTemplate::EnemesTemplateObjects)
        .field("EnemiesInstantiateObjPoint", &EneimesTemplate::EnemiesInstantiateObjPoint);
}
