// game/GameTypes.cpp — the game's registrations: each subsystem folder registers what lives in it.
#include "game/GameTypes.hpp"

#include "game/ads/AdsTypes.hpp"
#include "game/combat/CombatTypes.hpp"
#include "game/mission/MissionTypes.hpp"
#include "game/presentation/PresentationTypes.hpp"
#include "game/profile/ProfileTypes.hpp"
#include "game/roster/RosterTypes.hpp"
#include "game/screens/ScreensTypes.hpp"
#include "game/wiring/WiringTypes.hpp"

namespace village {

void registerGameTypes() {
    registerProfileTypes();
    registerAdsTypes();
    registerScreensTypes();
    registerMissionTypes();
    registerCombatTypes();
    registerRosterTypes();
    registerPresentationTypes();
    registerWiringTypes();
}

} // namespace village
