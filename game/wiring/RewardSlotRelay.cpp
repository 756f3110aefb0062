// game/wiring/RewardSlotRelay.cpp
#include "game/wiring/RewardSlotRelay.hpp"

#include "engine/data/Reflector.hpp"
#include "game/ads/InAppPurchaseScript.hpp"
#include "game/ads/MaxSdkManager.hpp"

// Turns a completed rewarded video into a wallet purchase. The static completion event is
// subscribed to on enable and unsubscribed from on disable with the same method, and the handler
// takes the slot from the wallet, not from the event.
void RewardSlotRelay::reflect(engine::Reflector<RewardSlotRelay>& r) {
    r.field("wallet", &RewardSlotRelay::wallet)
        .method("OnVideoCompleted", &RewardSlotRelay::OnVideoCompleted);
}

void RewardSlotRelay::onEnabled() {
    MaxSdkManager::OnRewardedVideoCompleted.subscribe(this, &RewardSlotRelay::OnVideoCompleted);
}

void RewardSlotRelay::onDisabled() {
    MaxSdkManager::OnRewardedVideoCompleted.unsubscribe(this, &RewardSlotRelay::OnVideoCompleted);
}

void RewardSlotRelay::OnVideoCompleted() {
    InAppPurchaseScript* w = wallet ? wallet.get() : InAppPurchaseScript::_instance.require();
    int slot = w->lastRequestedSlot();
    // Forgotten before Purchase runs and for slots outside 1 to 6 too, so a request is not left
    // over for the next video.
    w->forgetRequestedSlot();
    if (slot >= 1 && slot <= 6) w->Purchase(slot);
}
