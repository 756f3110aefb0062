// game/wiring/PlayFlowSelector.cpp — the play flow of the current game mode, activated.
#include "game/wiring/PlayFlowSelector.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"
#include "game/screens/ModeSelectionScript.hpp"

// Picks one of two root objects from the static ModeNum when the component is created, switching
// the other off first so that both flows are not active together. The choice is made once; a later
// change of ModeNum has no effect here.
void PlayFlowSelector::reflect(engine::Reflector<PlayFlowSelector>& r) {
    r.field("missionRoot", &PlayFlowSelector::missionRoot).field("combatRoot", &PlayFlowSelector::combatRoot);
}

void PlayFlowSelector::onCreated() {
    const int mode = ModeSelectionScript::ModeNum;
    if (mode == ModeSelectionScript::kChaseMode || mode == ModeSelectionScript::kFreeRideMode) {
        // The unused root may be unset, but the chosen one is dereferenced and must be bound.
        if (engine::Object* o = combatRoot.get()) o->setActive(false);
        missionRoot->setActive(true);
    } else if (mode == ModeSelectionScript::kCombatMode) {
        if (engine::Object* o = missionRoot.get()) o->setActive(false);
        combatRoot->setActive(true);
    } else {
        engine::Log::error("wiring: PlayFlowSelector on \"" + object().name() +
                           "\" has no play flow for mode " + std::to_string(mode));
    }
}
