// game/wiring/RewardSlotRelay.hpp — pays a rewarded video's ladder or level slot, once, through the wallet.
#pragma once
#include "engine/core/Component.hpp"

namespace engine {
template <class T>
class Reflector;
}

class InAppPurchaseScript;

// Sits beside the coin wallet. When a rewarded video completes and the last request named a slot from
// 1 to 6, it runs the wallet's Purchase for that slot once and forgets it; slot 0 (and a video asked
// for without a slot) pays only the wallet's flat reward. Hears the completion only while active.
// It must come after the wallet on their object (subscribers hear in the order they subscribed, and
// both subscribe when enabled): the wallet's flat reward and its message come first, and a ladder
// prize's message then replaces that one.
class RewardSlotRelay : public engine::Component {
public:
    engine::Ref<InAppPurchaseScript> wallet; // empty: the wallet's _instance

    static void reflect(engine::Reflector<RewardSlotRelay>& r);
    void OnVideoCompleted();

protected:
    void onEnabled() override;
    void onDisabled() override;
};
