// engine/services/AdTypes.hpp — the words of the simulated ad network: ad kinds, view sizes, notifications.
#pragma once
#include <cstdint>
#include <string_view>

namespace engine {

// The two full-screen formats; each has one ready-made scene object type (InterstitialAd, RewardedAd).
enum class AdKind { Interstitial, Rewarded };

// The banner views the manager gives by size name: "Banner" and "MediumRectangle".
enum class AdSize { Banner, MediumRectangle };

// What an ad object hears. Reward earned comes only to rewarded objects.
enum class AdEvent { Loaded, LoadFailed, ShowFailed, Shown, Clicked, Closed, Impression, RewardEarned };

// A notification as it was delivered to an ad object (the network keeps the run's history of them).
struct AdNotice {
    AdKind kind = AdKind::Interstitial;
    AdEvent event = AdEvent::Loaded;
    int64_t frame = 0; // the world's frame count at delivery
};

constexpr std::string_view adKindName(AdKind kind) {
    return kind == AdKind::Interstitial ? "interstitial" : "rewarded";
}

// The size names of the SDK's views, as game code asks for them.
constexpr std::string_view adSizeName(AdSize size) {
    return size == AdSize::Banner ? "Banner" : "MediumRectangle";
}

// The name of the bound-call field that carries the notification ("onShown").
constexpr std::string_view adEventName(AdEvent event) {
    switch (event) {
    case AdEvent::Loaded:
        return "onLoaded";
    case AdEvent::LoadFailed:
        return "onLoadFailed";
    case AdEvent::ShowFailed:
        return "onShowFailed";
    case AdEvent::Shown:
        return "onShown";
    case AdEvent::Clicked:
        return "onClicked";
    case AdEvent::Closed:
        return "onClosed";
    case AdEvent::Impression:
        return "onImpression";
    case AdEvent::RewardEarned:
        return "onRewardEarned";
    }
    return "?";
}

} // namespace engine
