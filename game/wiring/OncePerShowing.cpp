// game/wiring/OncePerShowing.cpp — one press per showing.
#include "game/wiring/OncePerShowing.hpp"

#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/ui/Button.hpp"

void OncePerShowing::reflect(engine::Reflector<OncePerShowing>& r) {
    r.method("Spend", &OncePerShowing::Spend);
}

void OncePerShowing::Spend() {
    object().requireComponent<engine::Button>().setInteractable(false);
    spent_ = true;
}

// Gives back only what Spend took: a button the scene data keeps non-interactable stays so.
void OncePerShowing::onEnabled() {
    if (!spent_) return;
    spent_ = false;
    object().requireComponent<engine::Button>().setInteractable(true);
}
