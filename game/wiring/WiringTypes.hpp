// game/wiring/WiringTypes.hpp — registers every scene-data helper of this folder, whichever scene uses it.
#pragma once

namespace village {
void registerWiringTypes();
}
