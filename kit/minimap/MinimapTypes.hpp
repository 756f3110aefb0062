// kit/minimap/MinimapTypes.hpp — registers the minimap components.
#pragma once

namespace kit {
// "Minimap", "MapFeature". Safe to call more than once.
void registerMinimapTypes();
} // namespace kit
