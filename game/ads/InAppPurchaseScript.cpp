// game/ads/InAppPurchaseScript.cpp — the coin wallet.
#include "game/ads/InAppPurchaseScript.hpp"

#include <climits>
#include <string>

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/prefs/Prefs.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/TextLabel.hpp"
#include "game/ads/MaxSdkManager.hpp"
#include "game/combat/GameManager.hpp"
#include "game/profile/Preferences.hpp"
#include "game/profile/StoredKeys.hpp"
#include "game/profile/StoredValue.hpp"
#include "game/screens/LevelSelection.hpp"

// Grants coins, shows the balance and runs the video reward ladder. Grants change the balance held
// by Preferences, and the label is then redrawn from it. A finished rewarded video arrives through
// MaxSdkManager's completion event, while ladder progress is kept per slot in Prefs and read back
// at start-up to disable slots that have paid. The static instance is simply the wallet created
// last.
engine::Ref<InAppPurchaseScript> InAppPurchaseScript::_instance;

namespace {
// The ladder: how many advances make a slot pay, and what it pays.
struct LadderSlot {
    // Compared for equality with the stored count, so a slot pays on the one advance that reaches
    // this number.
    int payoutCount;
    int coins;
};
// Indexed directly by slot number 1 to 5; entry 0 is padding. Slot 3, for example, pays 7500 coins
// on its sixth advance.
constexpr LadderSlot kLadder[6] = {{0, 0}, {2, 1500}, {4, 4000}, {6, 7500}, {8, 10000}, {10, 20000}};

constexpr double kFlashSeconds = 2.0;
// The engine's own tolerance for a wait: thirty steps of 1/60 s make half a second.
constexpr double kWaitTolerance = 1e-6;

void addCoins(int amount) {
    Preferences::Instance().coins(Preferences::AddCoinsClamped(Preferences::Instance().coins(), amount));
}

// A slot's stored count of advances, read soundly: never negative. A count above the payout count
// is sound (it never pays again).
int storedCount(const std::string& key) {
    return StoredValue::inRange(key, engine::Prefs::getInt(key, 0), 0, INT_MAX);
}
} // namespace

void InAppPurchaseScript::reflect(engine::Reflector<InAppPurchaseScript>& r) {
    r.field("CoinsText", &InAppPurchaseScript::CoinsText)
        .field("InappCanvas", &InAppPurchaseScript::InappCanvas)
        .field("RewardedGiven", &InAppPurchaseScript::RewardedGiven)
        .field("instructions", &InAppPurchaseScript::instructions)
        .field("RewardTxt1", &InAppPurchaseScript::RewardTxt1)
        .field("RewardTxt2", &InAppPurchaseScript::RewardTxt2)
        .field("RewardTxt3", &InAppPurchaseScript::RewardTxt3)
        .field("RewardTxt4", &InAppPurchaseScript::RewardTxt4)
        .field("RewardTxt5", &InAppPurchaseScript::RewardTxt5)
        .field("coinbar", &InAppPurchaseScript::coinbar)
        .field("InsText", &InAppPurchaseScript::InsText)
        .field("RTC1", &InAppPurchaseScript::RTC1)
        .field("RTC2", &InAppPurchaseScript::RTC2)
        .field("RTC3", &InAppPurchaseScript::RTC3)
        .field("RTC4", &InAppPurchaseScript::RTC4)
        .field("RTC5", &InAppPurchaseScript::RTC5)
        .field("NumForRewardedSeq", &InAppPurchaseScript::NumForRewardedSeq)
        .staticField("_instance", &InAppPurchaseScript::_instance)
        .method("UpdateCoins", &InAppPurchaseScript::UpdateCoins)
        .method("ShowCoinsText", &InAppPurchaseScript::ShowCoinsText)
        .method("ActivateCoins", &InAppPurchaseScript::ActivateCoins)
        .method("DisableCoins", &InAppPurchaseScript::DisableCoins)
        .method("CoinBar", &InAppPurchaseScript::CoinBar)
        .method("InappCanvasFunction", &InAppPurchaseScript::InappCanvasFunction)
        .method("WatchVideo", &InAppPurchaseScript::WatchVideo)
        .method("RewardButtonFunction", &InAppPurchaseScript::RewardButtonFunction)
        .method("Rewarded", &InAppPurchaseScript::Rewarded)
        .method("Coin_reward", &InAppPurchaseScript::Coin_reward)
        .method("CoinsCollectionFunction", &InAppPurchaseScript::CoinsCollectionFunction)
        .method("RewardGivenFunction", &InAppPurchaseScript::RewardGivenFunction)
        .method("Purchase", &InAppPurchaseScript::Purchase)
        .method("RewardButtonDeActive", &InAppPurchaseScript::RewardButtonDeActive)
        .method("ShowText", &InAppPurchaseScript::ShowText);
}

void InAppPurchaseScript::onCreated() {
    _instance = this;
}

void InAppPurchaseScript::onFirstFrame() {
    // The wallet outlives scene changes, so this start-up work is not repeated by the next scene
    // load.
    world().keepAlive(&object());
    ShowCoinsText();
    // Button state is not stored, so it is rebuilt from the saved counts.
    RewardButtonDeActive();
}

// A rewarded video pays only while the wallet is active.
void InAppPurchaseScript::onEnabled() {
    MaxSdkManager::OnRewardedVideoCompleted.subscribe(this, &InAppPurchaseScript::Rewarded);
}
// Must name the same object and method as the subscription in onEnabled, or the event would go on
// paying through a disabled wallet.
void InAppPurchaseScript::onDisabled() {
    MaxSdkManager::OnRewardedVideoCompleted.unsubscribe(this, &InAppPurchaseScript::Rewarded);
}

void InAppPurchaseScript::UpdateCoins() {
    CoinsText->setText(std::to_string(Preferences::Instance().coins()));
}
void InAppPurchaseScript::ShowCoinsText() {
    UpdateCoins();
}

void InAppPurchaseScript::ActivateCoins() {
    // The label's parent is the whole coin bar, so the bar appears with its background and not
    // just the number; the text is then refreshed because the balance may have changed while it
    // was hidden.
    CoinsText->object().parentRef()->setActive(true);
    ShowCoinsText();
}

void InAppPurchaseScript::DisableCoins() {
    CoinsText->object().parentRef()->setActive(false);
}
void InAppPurchaseScript::CoinBar() {
    coinbar->setActive(true);
}
void InAppPurchaseScript::InappCanvasFunction() {
    InappCanvas->setActive(true);
}

void InAppPurchaseScript::WatchVideo() {
    if (MaxSdkManager::Instance()->isRewardedAvailable()) {
        // This video belongs to no ladder slot. Clearing the slot before the request keeps the
        // reward relay from crediting one left over from an earlier RewardButtonFunction call.
        lastRequestedSlot_ = -1;
        MaxSdkManager::Instance()->ShowRewarded();
    } else
        ShowText("Reward not available");
}

void InAppPurchaseScript::RewardButtonFunction(int RewardedNum) {
    NumForRewardedSeq = RewardedNum;
    // Recorded before the video is requested, so the relay can tell which slot the completed video
    // was for.
    lastRequestedSlot_ = RewardedNum;
    MaxSdkManager::Instance()->ShowRewarded();
}

// Handler of the completion event: a flat 100 coins for the video itself, whatever slot was
// requested. Ladder payouts are separate and go through Purchase.
void InAppPurchaseScript::Rewarded() {
    addCoins(100);
    UpdateCoins();
    ShowText("You Got 100 Coins ");
}

void InAppPurchaseScript::Coin_reward() {
    addCoins(5);
    UpdateCoins();
}

void InAppPurchaseScript::CoinsCollectionFunction() {
    addCoins(10);
    UpdateCoins();
}

void InAppPurchaseScript::RewardGivenFunction() {
    addCoins(100);
    RewardedGiven->setActive(true);
    instructions->setText("YOU GOT 100 COINS");
    UpdateCoins();
}

namespace {
// The slot's button sits on the parent of the parent of its count label.
engine::Button& slotButton(const engine::Ref<engine::TextLabel>& label) {
    return label->object().parentRef()->parentRef()->requireComponent<engine::Button>();
}
} // namespace

void InAppPurchaseScript::Purchase(int K) {
    if (K == 0) {
        addCoins(200);
        UpdateCoins();
        return;
    }
    if (K >= 1 && K <= 5) {
        int* counts[6] = {nullptr, &RTC1, &RTC2, &RTC3, &RTC4, &RTC5};
        const engine::Ref<engine::TextLabel>* labels[6] = {nullptr,     &RewardTxt1, &RewardTxt2,
                                                           &RewardTxt3, &RewardTxt4, &RewardTxt5};
        std::string key = StoredKeys::withIndex(StoredKeys::rtcPrefix, K);
        const int count = storedCount(key);
        *counts[K] = count < INT_MAX ? count + 1 : count; // the last count there is stays
        engine::Prefs::setInt(key, *counts[K]); // no flush of its own: the next profile save persists it
        if (engine::Prefs::getInt(key, 0) == kLadder[K].payoutCount) {
            addCoins(kLadder[K].coins);
            UpdateCoins();
            slotButton(*labels[K]).interactable = false;
            // The video that advanced the slot has just flashed the flat reward; the prize replaces it.
            ShowText("You Got " + std::to_string(kLadder[K].coins) + " Coins");
        }
        (*labels[K])->setText(std::to_string(engine::Prefs::getInt(key, 0)));
        return;
    }
    if (K == 6) purchaseLevelOnVideo();
}

void InAppPurchaseScript::RewardButtonDeActive() {
    const engine::Ref<engine::TextLabel>* labels[6] = {nullptr,     &RewardTxt1, &RewardTxt2,
                                                       &RewardTxt3, &RewardTxt4, &RewardTxt5};
    for (int slot = 1; slot <= 5; ++slot)
        if (storedCount(StoredKeys::withIndex(StoredKeys::rtcPrefix, slot)) == kLadder[slot].payoutCount)
            slotButton(*labels[slot]).interactable = false;
}

// Not queued: a new message replaces the one shown and gets its full time. The earlier flash is
// stopped, so its end can no longer hide the newer message early (the flash is the wallet's only
// sequence).
void InAppPurchaseScript::ShowText(std::string Str) {
    stopAllSequences();
    start(flash(std::move(Str)), "ShowText");
}

// The wallet survives scene loads and its flash must not: the hold is counted frame by frame, so
// that the first frame of another scene ends it instead of carrying the message over the new
// screen. Game time, as a wait would count it: a paused game holds the message.
engine::Sequence InAppPurchaseScript::flash(std::string message) {
    InsText->object().parentRef()->setActive(true);
    InsText->setText(message);
    const double shownAt = world().time();
    do {
        co_await nextFrame();
    } while (!world().sceneLoadedThisFrame() && world().time() - shownAt < kFlashSeconds - kWaitTolerance);
    InsText->object().parentRef()->setActive(false);
}

// Slot 6: the level chosen on the open level selection screen is played once through the video.
void InAppPurchaseScript::purchaseLevelOnVideo() {
    // Set before LevelCall, so the flag is already up when the level selection screen acts.
    // Requires a LevelSelection instance to exist.
    GameManager::IFRewardVedioLevel = true;
    LevelSelection::_instance->LevelCall();
}
