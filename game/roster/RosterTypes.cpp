// game/roster/RosterTypes.cpp — the garage's registrations, with the tab helper its scene uses.
#include "game/roster/RosterTypes.hpp"

#include "engine/data/TypeRegistry.hpp"
#include "game/roster/BikeSelectionScript.hpp"
#include "game/roster/CameraController.hpp"
#include "game/roster/CharacterSelection.hpp"
#include "game/roster/PlayerSelectionScript.hpp"
#include "game/roster/TractorSelection.hpp"
#include "game/wiring/TabGroup.hpp"

namespace village {

// Makes the garage's component types known to the type registry, each under its own class name, so
// that they can be found by that string. PlayerClass and Players are not added, being plain
// entries inside the components' lists and not components themselves.
void registerRosterTypes() {
    using engine::TypeRegistry;
    TypeRegistry::add<CharacterSelection>("CharacterSelection");
    TypeRegistry::add<PlayerSelectionScript>("PlayerSelectionScript");
    TypeRegistry::add<BikeSelectionScript>("BikeSelectionScript");
    TypeRegistry::add<CameraController>("CameraController");
    TypeRegistry::add<TractorSelection>("TractorSelection");
    TypeRegistry::add<TabGroup>("TabGroup");
}

} // namespace village
