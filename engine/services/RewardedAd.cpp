// engine/services/RewardedAd.cpp — its scene-data fields and the reward notification.
#include "engine/services/RewardedAd.hpp"

namespace engine {

void RewardedAd::reflect(Reflector<RewardedAd>& r) {
    reflectCommon(r);
    r.field("onRewardEarned", &RewardedAd::onRewardEarned);
}

const CallList* RewardedAd::calls(AdEvent event) const {
    return event == AdEvent::RewardEarned ? &onRewardEarned : AdObject::calls(event);
}

} // namespace engine
