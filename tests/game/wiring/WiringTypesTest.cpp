// tests/game/wiring/WiringTypesTest.cpp — each folder registers what lives in it: the wiring helpers by
// the wiring folder alone, the kit's components by the kit alone.
#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/data/TypeRegistry.hpp"
#include "game/GameTypes.hpp"
#include "game/ads/AdsTypes.hpp"
#include "game/combat/CombatTypes.hpp"
#include "game/mission/MissionTypes.hpp"
#include "game/presentation/PresentationTypes.hpp"
#include "game/profile/ProfileTypes.hpp"
#include "game/roster/RosterTypes.hpp"
#include "game/screens/ScreensTypes.hpp"
#include "game/wiring/WiringTypes.hpp"
#include "kit/KitTypes.hpp"

namespace {

// Stands under a name until a registration replaces it: whichever registration runs while it stands
// and leaves it there does not register that name. (The registry cannot be emptied, and an earlier test
// of this process may have registered the real class already.)
class Placeholder : public engine::Component {};

void holdNames(const std::vector<const char*>& names) {
    for (const char* name : names) engine::TypeRegistry::add<Placeholder>(name);
}

bool held(const char* name) {
    const engine::ComponentType* type = engine::TypeRegistry::find(name);
    return type && *type->type == typeid(Placeholder);
}

const std::vector<const char*> wiringHelpers = {
    "ActivateAfter",       "ActiveWhile",   "BackKey",           "ButtonSound",
    "CoinBalanceLabel",    "CoinFlight",    "LoadSceneOnPress",  "ModeSwitch",
    "OncePerShowing",      "ParkApart",     "PauseInBackground", "PlayFlowSelector",
    "PlayerVehicleBinder", "RecordingMark", "RewardSlotRelay",   "ServiceCall",
    "SoundOnEnable",       "SoundSwitch",   "StoreIntOnPress",   "TabGroup",
    "TypeOnEnable"};

TEST(RegistrationOwner, TheWiringHelpersAreRegisteredByTheWiringFolderAndNoOther) {
    holdNames(wiringHelpers);
    village::registerProfileTypes();
    registerAdsTypes();
    village::registerScreensTypes();
    village::registerMissionTypes();
    village::registerCombatTypes();
    village::registerRosterTypes();
    registerPresentationTypes();
    for (const char* name : wiringHelpers)
        EXPECT_TRUE(held(name)) << name << " is registered by another folder";

    village::registerWiringTypes();
    for (const char* name : wiringHelpers) {
        EXPECT_FALSE(held(name)) << name << " is not registered by the wiring folder";
        ASSERT_NE(engine::TypeRegistry::find(name), nullptr);
        EXPECT_TRUE(engine::TypeRegistry::find(name)->create) << name;
    }
}

TEST(RegistrationOwner, TheKitsComponentsAreRegisteredByTheKitAndNotByTheGame) {
    const std::vector<const char*> kitComponents = {
        "AiDriver",        "EnemyAI",         "EnemyBomb",     "EnemyFeedback",
        "FpsController",   "FpsHud",          "FpsPickup",     "FpsShooter",
        "FpsStickView",    "FpsWeapon",       "Health",        "MapFeature",
        "Minimap",         "TargetPointer",   "VehicleCamera", "VehicleController",
        "VehicleControls", "VehicleFeedback", "WaypointPath"};
    holdNames(kitComponents);
    village::registerGameTypes();
    for (const char* name : kitComponents) EXPECT_TRUE(held(name)) << name << " is registered by the game";

    kit::registerKitTypes();
    for (const char* name : kitComponents)
        EXPECT_FALSE(held(name)) << name << " is not registered by the kit";
}

} // namespace
