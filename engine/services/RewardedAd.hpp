// engine/services/RewardedAd.hpp — the ready-made rewarded-video scene object ("RewardedAd").
#pragma once
#include "engine/services/AdObject.hpp"

namespace engine {

// The interstitial's fields plus onRewardEarned, heard at most once per presentation, before its
// closed. Methods: isReady(), present().
class RewardedAd : public AdObject {
public:
    CallList onRewardEarned;

    AdKind kind() const override { return AdKind::Rewarded; }
    static void reflect(Reflector<RewardedAd>& r);

protected:
    const CallList* calls(AdEvent event) const override;
};

} // namespace engine
