// game/mission/CoinCollectionScript.cpp — take once, pay once.
#include "game/mission/CoinCollectionScript.hpp"

#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"
#include "game/ads/InAppPurchaseScript.hpp"
#include "game/profile/SoundManager.hpp"

void CoinCollectionScript::reflect(engine::Reflector<CoinCollectionScript>&) {}

// Contact reports reach only components of active objects: once taken, the coin pays no more, even
// for a second collider of the same body entering in the same physics step.
void CoinCollectionScript::onTriggerEnter(const engine::Contact& contact) {
    engine::Object& other = *contact.other;
    if (!other.compareTag("Bike") && !other.compareTag("Player")) return;
    SoundManager::Instance()->PlaySound("Coin");
    object().setActive(false);
    InAppPurchaseScript::_instance->CoinsCollectionFunction();
}
