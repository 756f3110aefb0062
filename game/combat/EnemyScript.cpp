// game/combat/EnemyScript.cpp — an enemy encounter.
#include "game/combat/EnemyScript.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/data/Instantiate.hpp"
#include "engine/data/Reflector.hpp"
#include "game/combat/ChildCounter.hpp"
#include "game/combat/GameManager.hpp"
#include "game/combat/LevelManager.hpp"

namespace {
// Fires an enemy encounter once, when the bike or the on-foot player comes within this many units
// of the object. Each update measures the distances until one is in range; the encounter then
// spawns an enemy at each spawn point and switches on the counter that reports victory. A distance
// of exactly 20 is in range.
constexpr float kEncounterRange = 20.0f;
}

void EnemyScript::reflect(engine::Reflector<EnemyScript>& r) {
    r.field("PLayerObj", &EnemyScript::PLayerObj)
        .field("levelManager", &EnemyScript::levelManager)
        .field("dist", &EnemyScript::dist)
        .field("OneTIme", &EnemyScript::OneTIme)
        .field("SpwanPOints", &EnemyScript::SpwanPOints)
        .field("EnemiesTemplate", &EnemyScript::EnemiesTemplate)
        .field("EnemiesParentObj", &EnemyScript::EnemiesParentObj)
        .field("TestStore", &EnemyScript::TestStore);
    r.method("SpwnFunction", &EnemyScript::SpwnFunction);
}

void EnemyScript::onFirstFrame() {
    // Cached once, so GameManager must have PlayerToStore set before this object's first frame.
    PLayerObj = GameManager::Instance->PlayerToStore;
}

// The bike is tested first every frame, ridden or parked: an encounter whose circle holds the place
// where the bike was left fires through it and brings the on-foot body back to the bike.
void EnemyScript::onUpdate() {
    // Once the encounter has fired, later updates stop here and the enemies are not spawned again.
    if (OneTIme) return;
    const engine::Vec3 here = transform().position();
    dist = engine::distance(PLayerObj->transform().position(), here);
    if (dist <= kEncounterRange) {
        PLayerObj->parentRef()->setActive(false);
        levelManager->SpwnFunctionPlayerFps();
    } else {
        // Reached only when the bike is out of range. With the bike at 25 and the on-foot player
        // at 18, dist ends as 18 and the enemies spawn without a switch of player.
        dist = engine::distance(GameManager::Instance->levelManager->PlyerFps->transform().position(), here);
        if (dist > kEncounterRange) return;
    }
    SpwnFunction();
    OneTIme = true;
}

// Point n is paired with template n, so EnemiesTemplate needs at least as many entries as
// SpwanPOints.
void EnemyScript::SpwnFunction() {
    for (int n = 0; n < SpwanPOints.count(); ++n) {
        engine::Log::write("index=" + std::to_string(n));
        const engine::Ref<engine::Object>& point = SpwanPOints[n];
        // Overwritten on each pass, so after the loop it holds the last enemy spawned.
        EnemiesParentObj = engine::instantiate(EnemiesTemplate[n], point->transform().position(),
                                               point->transform().rotation());
        EnemiesParentObj->setParent(TestStore.require());
    }
    // From here ChildCounter reports victory while its own object has no children, so these
    // enemies hold it back only if TestStore is that object.
    GameManager::Instance->EnemiesSpawner->requireComponent<ChildCounter>().setEnabled(true);
}
