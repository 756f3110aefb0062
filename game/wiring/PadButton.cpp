// game/wiring/PadButton.cpp — one pad button pressing one control.
#include "game/wiring/PadButton.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/UiSystem.hpp"

// Polls one pad button each update and, in the frame it goes down, invokes the bound control's
// onClick if a touch could reach it. A bad name is only logged at creation; the component stays in
// place.
void PadButton::reflect(engine::Reflector<PadButton>& r) {
    r.field("button", &PadButton::button).field("pad", &PadButton::pad);
}

void PadButton::onCreated() {
    if (!engine::Input::isPadButton(pad))
        engine::Log::error("wiring: PadButton on \"" + object().name() + "\": \"" + pad +
                           "\" is not a game controller button (a, b, x, y, start, dpup, ...)");
}

void PadButton::onUpdate() {
    const engine::Input* input = engine::Input::current();
    if (!input || !input->padButtonDown(pad)) return;
    engine::Button* b = button.get();
    const engine::UiSystem* ui = engine::UiSystem::of(world());
    // The null tests must come first, as the later ones dereference both pointers. A refused press
    // is not remembered.
    if (!b || !ui || !ui->isPressable(*b) || ui->topmostAt(ui->center(b->object())).button != b) return;
    b->onClick.invoke();
}
