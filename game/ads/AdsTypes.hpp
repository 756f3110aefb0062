// game/ads/AdsTypes.hpp — registers the ad and analytics service and the coin wallet.
#pragma once

void registerAdsTypes();
