// game/mission/MissionTypes.hpp — registers the mission play components and the play scene's flow helper.
#pragma once

namespace village {
void registerMissionTypes();
}
