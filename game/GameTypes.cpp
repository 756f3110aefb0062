// game/GameTypes.cpp — the game's registrations, one line per class, grouped by subsystem.
#include "game/GameTypes.hpp"

#include "engine/data/TypeRegistry.hpp"
#include "game/ads/AdsTypes.hpp"
#include "game/combat/CombatTypes.hpp"
#include "game/mission/MissionTypes.hpp"
#include "game/presentation/PresentationTypes.hpp"
#include "game/profile/KeepAliveOnLoad.hpp"
#include "game/profile/Preferences.hpp"
#include "game/profile/SoundManager.hpp"
#include "game/profile/StoredValue.hpp"
#include "game/roster/RosterTypes.hpp"
#include "game/screens/ScreensTypes.hpp"
#include "game/wiring/WiringTypes.hpp"

namespace village {

void registerGameTypes() {
    using engine::TypeRegistry;
    // profile
    Preferences::registerStatics();
    StoredValue::registerStatics();
    TypeRegistry::add<SoundManager>("SoundManager");
    TypeRegistry::add<KeepAliveOnLoad>("KeepAliveOnLoad");
    registerAdsTypes();
    registerScreensTypes();
    registerMissionTypes();
    registerCombatTypes();
    registerRosterTypes();
    registerPresentationTypes();
    registerWiringTypes();
}

} // namespace village
