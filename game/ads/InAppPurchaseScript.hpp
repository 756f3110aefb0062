// game/ads/InAppPurchaseScript.hpp — the coin wallet: grants, the coin counter, rewarded videos and the
// video reward ladder.
#pragma once
#include <string>

#include "engine/core/Component.hpp"

namespace engine {
template <class T>
class Reflector;
class Object;
class TextLabel;
} // namespace engine

class InAppPurchaseScript : public engine::Component {
public:
    engine::Ref<engine::TextLabel> CoinsText; // its parent is the coin bar
    engine::Ref<engine::Object> InappCanvas;
    engine::Ref<engine::Object> RewardedGiven;
    engine::Ref<engine::TextLabel> instructions;
    engine::Ref<engine::TextLabel> RewardTxt1;
    engine::Ref<engine::TextLabel> RewardTxt2;
    engine::Ref<engine::TextLabel> RewardTxt3;
    engine::Ref<engine::TextLabel> RewardTxt4;
    engine::Ref<engine::TextLabel> RewardTxt5;
    engine::Ref<engine::Object> coinbar;
    engine::Ref<engine::TextLabel> InsText; // its parent is the flash panel

    int RTC1 = 0, RTC2 = 0, RTC3 = 0, RTC4 = 0, RTC5 = 0;
    int NumForRewardedSeq = 0;

    static engine::Ref<InAppPurchaseScript> _instance;

    static void reflect(engine::Reflector<InAppPurchaseScript>& r);

    void UpdateCoins();
    void ShowCoinsText();
    void ActivateCoins();
    void DisableCoins();
    void CoinBar();
    void InappCanvasFunction();
    void WatchVideo();
    void RewardButtonFunction(int RewardedNum);
    void Rewarded();
    void Coin_reward();
    void CoinsCollectionFunction();
    void RewardGivenFunction();
    void Purchase(int K);
    void RewardButtonDeActive();
    void ShowText(std::string Str);

    // The slot named by the last rewarded-video request (RewardButtonFunction), or -1 when the last
    // request named none (WatchVideo) or the slot was already used; the reward relay reads it.
    int lastRequestedSlot() const { return lastRequestedSlot_; }
    void forgetRequestedSlot() { lastRequestedSlot_ = -1; }

protected:
    void onCreated() override;
    void onFirstFrame() override;
    void onEnabled() override;
    void onDisabled() override;

private:
    // The wallet's only sequence: ShowText stops the running one before it starts the next, so any
    // other sequence given to the wallet would be stopped by every message.
    engine::Sequence flash(std::string message);
    void purchaseLevelOnVideo();
    int lastRequestedSlot_ = -1;
};
