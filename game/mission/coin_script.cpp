// game/mission/coin_script.cpp — take, pay, burst, come back.
#include "game/mission/coin_script.hpp"

#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"
#include "game/ads/InAppPurchaseScript.hpp"

// An entry by the player swaps the coin for confetti and pays at once; a sequence then undoes the
// swap in two steps.
void coin_script::reflect(engine::Reflector<coin_script>& r) {
    r.field("time", &coin_script::time)
        .field("coin", &coin_script::coin)
        .field("confetti", &coin_script::confetti);
}

void coin_script::onTriggerEnter(const engine::Contact& contact) {
    if (!contact.other->compareTag("Player")) return;
    confetti->setActive(true);
    // The coin must be a separate object from this one, or hiding it would stop the respawn.
    coin->setActive(false);
    InAppPurchaseScript::_instance->Coin_reward();
    start(respawn(), "respawn");
}

engine::Sequence coin_script::respawn() {
    co_await wait(1.0);
    confetti->setActive(false);
    // Added to the confetti's second: with time at 4, the coin returns 5 s after it was taken.
    co_await wait(time);
    coin->setActive(true);
}
