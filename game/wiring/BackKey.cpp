// game/wiring/BackKey.cpp — the back key, routed to the screen's Back control.
#include "game/wiring/BackKey.hpp"

#include <cstdint>

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/wiring/PadFocus.hpp"

namespace {
// The press already handled: which input and in which frame. Not a game static (nothing reads it and
// a new run has a new Input), so it is not registered for the run reset.
struct Handled {
    const engine::Input* input = nullptr;
    int64_t frame = -1;
};
Handled handled;
} // namespace

void BackKey::reflect(engine::Reflector<BackKey>& r) {
    r.field("onBack", &BackKey::onBack)
        .field("button", &BackKey::button)
        .field("start", &BackKey::start)
        .method("Back", &BackKey::Back);
}

void BackKey::onUpdate() {
    const engine::Input* input = engine::Input::current();
    if (!input || !pressedNow(*input)) return;
    const int64_t frame = world().frameCount();
    if (handled.input == input && handled.frame == frame) return;
    if (!buttonReachable()) return;
    handled = {input, frame};
    Back();
}

bool BackKey::pressedNow(const engine::Input& input) const {
    if (input.keyDown("escape") || input.padButtonDown("back")) return true;
    if (start && input.padButtonDown("start")) return true;
    return input.padButtonDown("b") && PadFocus::anyLive(world());
}

bool BackKey::buttonReachable() const {
    const engine::Button* b = button.get();
    if (!b) return true;
    const engine::UiSystem* ui = engine::UiSystem::of(world());
    if (!ui || !ui->isPressable(*b)) return false;
    return ui->topmostAt(ui->center(b->object())).button == b;
}

void BackKey::Back() {
    if (!onBack.empty()) {
        onBack.invoke();
        return;
    }
    if (engine::Button* b = button.get()) b->onClick.invoke();
}
