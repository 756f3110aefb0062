// game/wiring/WiringTypes.hpp — registers the scene-data helpers that wire screens to services and keys.
#pragma once

namespace village {
void registerWiringTypes();
}
