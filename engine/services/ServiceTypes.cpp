// engine/services/ServiceTypes.cpp — the registrations.
#include "engine/services/ServiceTypes.hpp"

#include "engine/data/TypeRegistry.hpp"
#include "engine/services/InterstitialAd.hpp"
#include "engine/services/RewardedAd.hpp"

namespace engine {

// Enters two ad classes in the global TypeRegistry; renaming a string here breaks scene data that
// spells the old name.
void registerServiceTypes() {
    TypeRegistry::add<InterstitialAd>("InterstitialAd");
    TypeRegistry::add<RewardedAd>("RewardedAd");
}

} // namespace engine
