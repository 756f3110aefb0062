// game/profile/ProfileTypes.cpp — the profile subsystem's registrations.
#include "game/profile/ProfileTypes.hpp"

#include "engine/data/TypeRegistry.hpp"
#include "game/profile/KeepAliveOnLoad.hpp"
#include "game/profile/Preferences.hpp"
#include "game/profile/SoundManager.hpp"
#include "game/profile/StoredValue.hpp"

namespace village {

// Sets up the reset hooks of the two classes that keep profile state in statics, and adds the two
// component types to the type registry under their string names.
void registerProfileTypes() {
    Preferences::registerStatics();
    StoredValue::registerStatics();
    engine::TypeRegistry::add<SoundManager>("SoundManager");
    engine::TypeRegistry::add<KeepAliveOnLoad>("KeepAliveOnLoad");
}

} // namespace village
