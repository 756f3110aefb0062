// game/combat/LookAtScript.cpp — a one-time turn towards Enemy.
#include "game/combat/LookAtScript.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"

void LookAtScript::reflect(engine::Reflector<LookAtScript>& r) {
    r.field("Enemy", &LookAtScript::Enemy);
}

// It does not follow Enemy afterwards.
void LookAtScript::onFirstFrame() {
    engine::Log::write("LookAtScript");
    transform().lookAt(Enemy->transform().position());
}
