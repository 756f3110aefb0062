// game/ads/AdsTypes.hpp — registers the ad and analytics service, the coin wallet and the reward relay.
#pragma once

void registerAdsTypes();
