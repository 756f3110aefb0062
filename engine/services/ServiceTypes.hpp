// engine/services/ServiceTypes.hpp — registers the ad scene objects under the names scene data uses.
#pragma once

namespace engine {

// "InterstitialAd", "RewardedAd". Safe to call more than once.
void registerServiceTypes();

} // namespace engine
