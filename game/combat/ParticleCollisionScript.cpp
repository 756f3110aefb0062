// game/combat/ParticleCollisionScript.cpp — logs its object's particle trigger reports.
#include "game/combat/ParticleCollisionScript.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"

// On the first frame it searches its object's components by type name and keeps the first particle
// system, leaving part unchanged if there is none. Collision reports are logged without using
// part.
void ParticleCollisionScript::reflect(engine::Reflector<ParticleCollisionScript>& r) {
    r.field("part", &ParticleCollisionScript::part);
}

void ParticleCollisionScript::onFirstFrame() {
    for (const auto& c : object().components())
        if (c->typeName() == "ParticleSystem") {
            part = c.get();
            return;
        }
}

void ParticleCollisionScript::onParticleCollision(const engine::Contact&) {
    engine::Log::write("triger Something");
}
