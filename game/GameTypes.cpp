// game/GameTypes.cpp — the game's registrations, one line per class, grouped by subsystem.
#include "game/GameTypes.hpp"

#include "engine/data/TypeRegistry.hpp"
#include "game/profile/KeepAliveOnLoad.hpp"
#include "game/profile/Preferences.hpp"
#include "game/profile/SoundManager.hpp"
#include "game/screens/ModeSelectionScript.hpp"

namespace village {

void registerGameTypes() {
    using engine::TypeRegistry;
    // profile
    Preferences::registerStatics();
    TypeRegistry::add<SoundManager>("SoundManager");
    TypeRegistry::add<KeepAliveOnLoad>("KeepAliveOnLoad");
    // screens
    TypeRegistry::add<ModeSelectionScript>("ModeSelectionScript");
}

} // namespace village
