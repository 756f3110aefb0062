// game/roster/RosterOwnership.cpp — prices, ownership keys and shared controls of the rider and bike screens.
#include "game/roster/RosterOwnership.hpp"

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/prefs/PrefTransaction.hpp"
#include "engine/prefs/Prefs.hpp"
#include "engine/ui/TextLabel.hpp"
#include "game/profile/Preferences.hpp"
#include "game/profile/SoundManager.hpp"
#include "game/profile/StoredKeys.hpp"

namespace RosterOwnership {

// Sells the roster entries and remembers who owns what: buy looks up the charge, checks the
// balance, takes the coins and calls store, and owned later reads back what store wrote.
int charge(int index) {
    switch (index) {
    case 1:
        return 1000;
    case 2:
        return 2000;
    default:
        return 0;
    }
}

bool owned(int index) {
    if (index == 0) return true;
    // The value must equal the index, so a 1 under the key of entry 2 does not count.
    return engine::Prefs::getInt(StoredKeys::withIndex(StoredKeys::plPrefix, index), 0) == index;
}

void store(int index) {
    engine::Prefs::setInt(StoredKeys::withIndex(StoredKeys::plPrefix, index), index);
    engine::Prefs::flush();
}

bool buy(int index) {
    const int price = charge(index);
    const int balance = Preferences::Instance().coins();
    if (price == 0 || balance < price) return false;
    engine::PrefTransaction purchase;
    Preferences::Instance().coins(balance - price); // saves; flushed with the ownership at the commit
    store(index);
    purchase.commit();
    return true;
}

int browseNext(int index, int count, const engine::Ref<engine::Object>& nextButton,
               const engine::Ref<engine::Object>& previousButton) {
    const int last = count - 1;
    index = index == last ? 0 : index + 1;
    if (index == last) nextButton->setActive(false);
    previousButton->setActive(true);
    return index;
}

int browsePrevious(int index, int count, const engine::Ref<engine::Object>& nextButton,
                   const engine::Ref<engine::Object>& previousButton) {
    const int last = count - 1;
    index = index == 0 ? last : index - 1;
    if (index <= 0) previousButton->setActive(false);
    nextButton->setActive(true);
    return index;
}

bool showControls(int index, int price, const engine::Ref<engine::Object>& playButton,
                  const engine::Ref<engine::Object>& buyButton,
                  const engine::Ref<engine::TextLabel>& priceText) {
    const bool isOwned = owned(index);
    playButton->setActive(isOwned);
    buyButton->setActive(!isOwned);
    priceText->object().parentRef()->setActive(!isOwned);
    if (!isOwned) priceText->setText(std::to_string(price));
    return isOwned;
}

// The amount charged is fixed per index (1000, 2000), whatever the label shows (buy()). The ownership
// is written before anything of the screen or the wallet is touched, so that a fault there cannot take
// the coins without handing over the entry.
bool pressBuy(int index, const engine::Ref<engine::Object>& buyButton,
              const engine::Ref<engine::Object>& playButton, const engine::Ref<engine::Object>& notCoins) {
    SoundManager::Instance()->PlayBtnClickSound();
    if (!buy(index)) {
        notCoins->setActive(true);
        return false;
    }
    buyButton->setActive(false);
    playButton->setActive(true);
    return true;
}

engine::Sequence showPurchaseSuccess(engine::Ref<engine::Object> panel) {
    panel->setActive(true);
    co_await engine::WaitAwaiter{1.5};
    panel->setActive(false);
}

void goNext(engine::World& world, const std::string& scene) {
    SoundManager::Instance()->PlayBtnClickSound();
    world.loadScene(scene);
}

void goBack(engine::World& world) {
    SoundManager::Instance()->PlayBtnClickSound();
    world.loadScene("MainMenu");
}

} // namespace RosterOwnership
