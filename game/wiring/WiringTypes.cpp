// game/wiring/WiringTypes.cpp — the wiring helpers' registrations.
#include "game/wiring/WiringTypes.hpp"

#include "engine/data/TypeRegistry.hpp"
#include "game/wiring/ActivateAfter.hpp"
#include "game/wiring/ActiveWhile.hpp"
#include "game/wiring/BackKey.hpp"
#include "game/wiring/ButtonSound.hpp"
#include "game/wiring/CoinBalanceLabel.hpp"
#include "game/wiring/CoinFlight.hpp"
#include "game/wiring/LoadSceneOnPress.hpp"
#include "game/wiring/ModeSwitch.hpp"
#include "game/wiring/OncePerShowing.hpp"
#include "game/wiring/PadButton.hpp"
#include "game/wiring/PadFocus.hpp"
#include "game/wiring/ParkApart.hpp"
#include "game/wiring/PauseInBackground.hpp"
#include "game/wiring/PlayFlowSelector.hpp"
#include "game/wiring/PlayerVehicleBinder.hpp"
#include "game/wiring/RecordingMark.hpp"
#include "game/wiring/RewardSlotRelay.hpp"
#include "game/wiring/ServiceCall.hpp"
#include "game/wiring/ShownWhileText.hpp"
#include "game/wiring/SoundOnEnable.hpp"
#include "game/wiring/SoundSwitch.hpp"
#include "game/wiring/StoreIntOnPress.hpp"
#include "game/wiring/TabGroup.hpp"
#include "game/wiring/TypeOnEnable.hpp"

namespace village {

// Ties each wiring helper to the string that names it in scene data. The string is a literal
// separate from the class name, so a class can be renamed freely, but changing its string breaks
// the scene data that uses it. The calls run without any condition, so a helper that one scene
// needs is registered for all of them.
void registerWiringTypes() {
    using engine::TypeRegistry;
    // The screens': keys, services, sounds, labels, showings, tabs and choices.
    TypeRegistry::add<SoundSwitch>("SoundSwitch");
    TypeRegistry::add<BackKey>("BackKey");
    // The class is declared outside village and found by outward lookup; a class of the same name
    // inside village would be taken instead.
    TypeRegistry::add<ServiceCall>("ServiceCall");
    TypeRegistry::add<TypeOnEnable>("TypeOnEnable");
    TypeRegistry::add<CoinBalanceLabel>("CoinBalanceLabel");
    TypeRegistry::add<ActivateAfter>("ActivateAfter");
    TypeRegistry::add<ActiveWhile>("ActiveWhile");
    TypeRegistry::add<ShownWhileText>("ShownWhileText");
    TypeRegistry::add<OncePerShowing>("OncePerShowing");
    TypeRegistry::add<PauseInBackground>("PauseInBackground");
    TypeRegistry::add<PadButton>("PadButton");
    TypeRegistry::add<PadFocus>("PadFocus");
    // Registered in unrecorded runs too: the helper decides at each enabling whether to hide its
    // object.
    TypeRegistry::add<RecordingMark>("RecordingMark");
    TypeRegistry::add<ButtonSound>("ButtonSound");
    TypeRegistry::add<LoadSceneOnPress>("LoadSceneOnPress");
    TypeRegistry::add<StoreIntOnPress>("StoreIntOnPress");
    // Buttons reach the tabs through the reflected method Show, which takes the panel's index,
    // counted from 0.
    TypeRegistry::add<TabGroup>("TabGroup");
    TypeRegistry::add<ModeSwitch>("ModeSwitch");
    // The coin wallet's: the rewarded video's slot, and the coins flying to the counter.
    TypeRegistry::add<RewardSlotRelay>("RewardSlotRelay");
    TypeRegistry::add<CoinFlight>("CoinFlight");
    // The play scene's: the flow root for the mode, the mission's vehicle and its end cut-scene.
    TypeRegistry::add<PlayFlowSelector>("PlayFlowSelector");
    TypeRegistry::add<PlayerVehicleBinder>("PlayerVehicleBinder");
    TypeRegistry::add<ParkApart>("ParkApart");
    // Listed here for the end cut-scene, but nothing in the helper depends on the play scene.
    TypeRegistry::add<SoundOnEnable>("SoundOnEnable");
}

} // namespace village
