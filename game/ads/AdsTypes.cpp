// game/ads/AdsTypes.cpp
#include "game/ads/AdsTypes.hpp"

#include "engine/data/TypeRegistry.hpp"
#include "game/ads/InAppPurchaseScript.hpp"
#include "game/ads/MaxSdkManager.hpp"

// Registers MaxSdkManager's statics first, then adds both component classes to the TypeRegistry
// under their own class names.
void registerAdsTypes() {
    MaxSdkManager::registerStatics();
    engine::TypeRegistry::add<MaxSdkManager>("MaxSdkManager");
    engine::TypeRegistry::add<InAppPurchaseScript>("InAppPurchaseScript");
}
