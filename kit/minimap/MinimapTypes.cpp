// kit/minimap/MinimapTypes.cpp — the minimap registrations.
#include "kit/minimap/MinimapTypes.hpp"

#include "engine/data/TypeRegistry.hpp"
#include "kit/minimap/MapFeature.hpp"
#include "kit/minimap/Minimap.hpp"

namespace kit {

// Keeps no already-done flag: each call adds both types again, so repeat calls rely on
// TypeRegistry::add tolerating duplicates.
void registerMinimapTypes() {
    engine::TypeRegistry::add<Minimap>("Minimap");
    engine::TypeRegistry::add<MapFeature>("MapFeature");
}

} // namespace kit
