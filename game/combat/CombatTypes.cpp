// game/combat/CombatTypes.cpp — the combat play registrations.
#include "game/combat/CombatTypes.hpp"

#include "engine/data/TypeRegistry.hpp"
#include "game/combat/ChildCounter.hpp"
#include "game/combat/EnemyScript.hpp"
#include "game/combat/EnemySpawner.hpp"
#include "game/combat/GameManager.hpp"
#include "game/combat/LevelGunController.hpp"
#include "game/combat/LevelManager.hpp"
#include "game/combat/LevelSpawnPointsOrInstruction.hpp"
#include "game/combat/LookAtScript.hpp"
#include "game/combat/NaveMeshScript.hpp"
#include "game/combat/ParticleCollisionScript.hpp"
#include "game/combat/PlayerDamageScript.hpp"
#include "game/combat/PlayerHealthOrAmoScript.hpp"
#include "game/combat/PlayerTrigerScript.hpp"

namespace village {

// Ties each combat component class to a text name in the engine's type registry, one call per
// class. The class is the template argument and the name a separate literal, so the compiler
// doesn't check that they agree: renaming a class leaves its registered name as it was.
void registerCombatTypes() {
    using engine::TypeRegistry;
    TypeRegistry::add<GameManager>("GameManager");
    TypeRegistry::add<LevelManager>("LevelManager");
    TypeRegistry::add<LevelSpawnPointsOrInstruction>("LevelSpawnPointsOrInstruction");
    // EnemySpawner holds its EneimesTemplate sets by value in a list; that plain struct isn't a
    // component and gets no entry here.
    TypeRegistry::add<EnemySpawner>("EnemySpawner");
    // ChildCounter reflects no fields, yet EnemySpawner::ChildCounterActivation requires one on
    // the spawner's own object.
    TypeRegistry::add<ChildCounter>("ChildCounter");
    TypeRegistry::add<EnemyScript>("EnemyScript");
    TypeRegistry::add<NaveMeshScript>("NaveMeshScript");
    TypeRegistry::add<PlayerTrigerScript>("PlayerTrigerScript");
    TypeRegistry::add<PlayerHealthOrAmoScript>("PlayerHealthOrAmoScript");
    TypeRegistry::add<PlayerDamageScript>("PlayerDamageScript");
    TypeRegistry::add<ParticleCollisionScript>("ParticleCollisionScript");
    TypeRegistry::add<LookAtScript>("LookAtScript");
    TypeRegistry::add<LevelGunController>("LevelGunController");
}

} // namespace village
