// game/mission/MissionTypes.hpp — registers the mission play components.
#pragma once

namespace village {
void registerMissionTypes();
}
