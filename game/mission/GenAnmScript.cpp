// game/mission/GenAnmScript.cpp — the instruction panel from 0.5 s to 6.5 s of game time.
#include "game/mission/GenAnmScript.hpp"

#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/ui/TextLabel.hpp"

// One sequence, started on the first frame, does all the work. The panel is reached only by going
// two parents up from the label, so moving the label in the hierarchy changes what is shown and
// hidden.
void GenAnmScript::reflect(engine::Reflector<GenAnmScript>& r) {
    r.field("InsText", &GenAnmScript::InsText).field("InsString", &GenAnmScript::InsString);
}

void GenAnmScript::onFirstFrame() {
    start(showInstruction(), "showInstruction");
}

engine::Sequence GenAnmScript::showInstruction() {
    co_await wait(0.5);
    InsText->object().parentRef()->parentRef()->setActive(true);
    InsText->setText(InsString);
    co_await wait(6.0);
    InsText->object().parentRef()->parentRef()->setActive(false);
    // Kept last because deactivating this object stops its own sequence.
    object().setActive(false);
}
