// game/wiring/ActivateAfter.cpp — one wait, then every target on.
#include "game/wiring/ActivateAfter.hpp"

#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"

void ActivateAfter::reflect(engine::Reflector<ActivateAfter>& r) {
    r.field("targets", &ActivateAfter::targets).field("delay", &ActivateAfter::delay);
}

void ActivateAfter::onEnabled() {
    start(activateLater(), "activateLater");
}

engine::Sequence ActivateAfter::activateLater() {
    co_await wait(delay);
    // The list is read only after the wait, so changes made to it meanwhile count; with an empty
    // list the sequence ends without activating anything.
    for (engine::Ref<engine::Object>& target : targets) target->setActive(true);
}
