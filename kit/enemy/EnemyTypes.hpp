// kit/enemy/EnemyTypes.hpp — registers the enemy components.
#pragma once

namespace kit {
// "EnemyAI", "EnemyBomb", "EnemyFeedback". Enemies also carry the on-foot kit's "Health". Safe to call more
// than once.
void registerEnemyTypes();
} // namespace kit
