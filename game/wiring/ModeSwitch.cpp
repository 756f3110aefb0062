// game/wiring/ModeSwitch.cpp — the object of the current game mode, activated.
#include "game/wiring/ModeSwitch.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"
#include "game/screens/ModeSelectionScript.hpp"

// Picks one object from a list by the static ModeNum, once at creation, so a later change of
// ModeNum does not move an existing helper.
void ModeSwitch::reflect(engine::Reflector<ModeSwitch>& r) {
    r.field("byMode", &ModeSwitch::byMode);
}

void ModeSwitch::onCreated() {
    int mode = ModeSelectionScript::ModeNum;
    // An index outside the list and an empty entry both end as null, so either one reaches the
    // error line below.
    engine::Object* chosen = mode >= 0 && mode < byMode.count() ? byMode[mode].get() : nullptr;
    // Compares objects, not indices: with entries A, A, B and mode 0, the second A must stay on.
    for (const auto& entry : byMode)
        if (engine::Object* o = entry.get(); o && o != chosen) o->setActive(false);
    if (chosen)
        chosen->setActive(true);
    else
        engine::Log::error("wiring: ModeSwitch on \"" + object().name() + "\" has no object for mode " +
                           std::to_string(mode));
}
