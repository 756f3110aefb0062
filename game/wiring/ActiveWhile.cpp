// game/wiring/ActiveWhile.cpp — copies one object's live state onto another.
#include "game/wiring/ActiveWhile.hpp"

#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"

void ActiveWhile::reflect(engine::Reflector<ActiveWhile>& r) {
    r.field("target", &ActiveWhile::target).field("source", &ActiveWhile::source);
}

void ActiveWhile::onEnabled() {
    onLateUpdate();
}

void ActiveWhile::onLateUpdate() {
    // A source gone with its scene counts as not live.
    const bool live = source.get() && source->activeInHierarchy();
    if (target->activeSelf() != live) target->setActive(live);
}
