// game/roster/RosterTypes.cpp — the garage's registrations.
#include "game/roster/RosterTypes.hpp"

#include "engine/data/TypeRegistry.hpp"
#include "game/roster/BikeSelectionScript.hpp"
#include "game/roster/CameraController.hpp"
#include "game/roster/CharacterSelection.hpp"
#include "game/roster/PlayerSelectionScript.hpp"
#include "game/roster/TractorSelection.hpp"

namespace village {

// The roster entries PlayerClass and Players have a reflect() too but are not added here: they are
// plain structs held in the screens' lists, not components.
void registerRosterTypes() {
    using engine::TypeRegistry;
    // The registered name is a separate string, so renaming the class leaves it unchanged.
    TypeRegistry::add<CharacterSelection>("CharacterSelection");
    TypeRegistry::add<PlayerSelectionScript>("PlayerSelectionScript");
    TypeRegistry::add<BikeSelectionScript>("BikeSelectionScript");
    TypeRegistry::add<CameraController>("CameraController");
    TypeRegistry::add<TractorSelection>("TractorSelection");
}

} // namespace village
