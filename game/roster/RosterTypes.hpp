// game/roster/RosterTypes.hpp — registers the garage's components and statics.
#pragma once

namespace village {
void registerRosterTypes();
}
