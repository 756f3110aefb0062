// game/wiring/WiringTypes.cpp — the wiring helpers' registrations.
#include "game/wiring/WiringTypes.hpp"

#include "engine/data/TypeRegistry.hpp"
#include "game/wiring/ActivateAfter.hpp"
#include "game/wiring/ActiveWhile.hpp"
#include "game/wiring/BackKey.hpp"
#include "game/wiring/CoinBalanceLabel.hpp"
#include "game/wiring/OncePerShowing.hpp"
#include "game/wiring/PadButton.hpp"
#include "game/wiring/PadFocus.hpp"
#include "game/wiring/PauseInBackground.hpp"
#include "game/wiring/RecordingMark.hpp"
#include "game/wiring/ServiceCall.hpp"
#include "game/wiring/SoundSwitch.hpp"
#include "game/wiring/TypeOnEnable.hpp"

namespace village {

void registerWiringTypes() {
    using engine::TypeRegistry;
    TypeRegistry::add<SoundSwitch>("SoundSwitch");
    TypeRegistry::add<BackKey>("BackKey");
    TypeRegistry::add<ServiceCall>("ServiceCall");
    TypeRegistry::add<TypeOnEnable>("TypeOnEnable");
    TypeRegistry::add<CoinBalanceLabel>("CoinBalanceLabel");
    TypeRegistry::add<ActivateAfter>("ActivateAfter");
    TypeRegistry::add<ActiveWhile>("ActiveWhile");
    TypeRegistry::add<OncePerShowing>("OncePerShowing");
    TypeRegistry::add<PauseInBackground>("PauseInBackground");
    TypeRegistry::add<PadButton>("PadButton");
    TypeRegistry::add<PadFocus>("PadFocus");
    TypeRegistry::add<RecordingMark>("RecordingMark");
}

} // namespace village
