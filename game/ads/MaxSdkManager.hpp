// game/ads/MaxSdkManager.hpp — the game's single gateway to ads and analytics, kept alive for the run.
#pragma once
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"

namespace engine {
template <class T>
class Reflector;
class Object;
class InterstitialAd;
class RewardedAd;
} // namespace engine

// The rewarded-video completion event: a multicast callback with no arguments.
using CompleteRewarded = engine::Event<>;

class MaxSdkManager : public engine::Component {
public:
    std::string moreFun;                  // the maker's page of apps
    engine::Ref<engine::Object> BannerAd; // ready-made banner objects (not used by any operation)
    engine::Ref<engine::Object> ABannerAd;
    engine::Ref<engine::InterstitialAd> InterstitialAd;
    engine::Ref<engine::RewardedAd> RewardedAd;
    std::string splashAppId; // the splash-ad SDK's id for the store build; read by nothing

    static engine::Ref<MaxSdkManager> _instance;
    static CompleteRewarded OnRewardedVideoCompleted;

    // The registered instance; when none is, the first one among the loaded objects, registered and kept
    // alive. Empty when there is none (or no world): using it then raises a missing reference.
    static engine::Ref<MaxSdkManager> Instance();
    static void reflect(engine::Reflector<MaxSdkManager>& r);
    static void registerStatics();

    void ShowBanner();
    void HideBanner();
    void ShowABanner();
    void HideABanner();
    void ShowInterstitial();
    bool isRewardedAvailable() const;
    void ShowRewarded();
    void UserRewarded();
    void CreateAdView(bool success, const std::string& error);
    void ShowSplashAd();
    void RateUs();
    void MoreFun();
    void OnLevelStartEvent(int level);
    void OnLevelCompleteEvent(int level);
    void OnLevelFailedEvent(int level);
    void OnLevelSelectionEvent();
    void OnRewardedShownEvent();
    void OnInterstitialShownEvent();
    void OnPlayerSelectionEvent();
    void OnCrossPromoEvent();
    void EventLog(const std::string& str);

protected:
    void onCreated() override;
    void onFirstFrame() override;
};
