// game/GameTypes.hpp — registers every component class and static of the game.
#pragma once

namespace village {
void registerGameTypes();
}
