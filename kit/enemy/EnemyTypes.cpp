// kit/enemy/EnemyTypes.cpp — the enemy registrations.
#include "kit/enemy/EnemyTypes.hpp"

#include "engine/data/TypeRegistry.hpp"
#include "kit/enemy/EnemyAI.hpp"
#include "kit/enemy/EnemyBomb.hpp"
#include "kit/enemy/EnemyFeedback.hpp"

namespace kit {

// Enters the enemy component classes in the engine's type registry, each under a string equal to
// its own class name.
void registerEnemyTypes() {
    engine::TypeRegistry::add<EnemyAI>("EnemyAI");
    engine::TypeRegistry::add<EnemyBomb>("EnemyBomb");
    engine::TypeRegistry::add<EnemyFeedback>("EnemyFeedback");
}

} // namespace kit
