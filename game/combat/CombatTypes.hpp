// game/combat/CombatTypes.hpp — registers the combat play components, records and statics.
#pragma once

namespace village {
void registerCombatTypes();
}
