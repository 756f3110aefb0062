// game/combat/LevelGunController.cpp — arms the on-foot player.
#include "game/combat/LevelGunController.hpp"

#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"

// On the first frame it hides UnarmdObj and shows Guns[2], leaving the other entries in the state
// the scene gave them. The two empty methods are registered by name so that scene controls can
// bind to them.
void LevelGunController::reflect(engine::Reflector<LevelGunController>& r) {
    r.field("Guns", &LevelGunController::Guns).field("UnarmdObj", &LevelGunController::UnarmdObj);
    r.method("ReloadOrBulletsFunction", &LevelGunController::ReloadOrBulletsFunction)
        .method("AutoAimingFunction", &LevelGunController::AutoAimingFunction);
}

void LevelGunController::onFirstFrame() {
    UnarmdObj->setActive(false);
    Guns[2]->setActive(true);
}

void LevelGunController::ReloadOrBulletsFunction() {}

void LevelGunController::AutoAimingFunction() {}
