// game/wiring/PauseInBackground.cpp — the pause button, pressed for a player who cannot see the game.
#include "game/wiring/PauseInBackground.hpp"

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/UiSystem.hpp"

// Presses the bound pause button on behalf of the runtime or the scene data. Both entry points end
// in pressIfInPlay, which invokes onClick only if a touch could reach the button, so repeated
// calls do nothing once a panel covers it.
void PauseInBackground::reflect(engine::Reflector<PauseInBackground>& r) {
    r.field("button", &PauseInBackground::button);
    r.method("PressIfInPlay", &PauseInBackground::PressIfInPlay);
}

bool PauseInBackground::pauseInPlay(engine::World& world) {
    PauseInBackground* helper = world.findFirst<PauseInBackground>();
    // No helper and a refused press both give false.
    return helper && helper->pressIfInPlay();
}

bool PauseInBackground::pressIfInPlay() {
    engine::Button* b = button.get();
    const engine::UiSystem* ui = engine::UiSystem::of(world());
    if (!b || !ui || !ui->isPressable(*b)) return false;
    if (ui->topmostAt(ui->center(b->object())).button != b) return false;
    b->onClick.invoke();
    return true;
}
