// engine/ui/Button.cpp — the button's fields, tint and registration.
#include "engine/ui/Button.hpp"

#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiSystem.hpp"

namespace engine {

void Button::reflect(Reflector<Button>& r) {
    r.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("normalColor", &Button::normalColor)
        .field("pressedColor", &Button::pressedColor)
        .field("disabledColor", &Button::disabledColor)
        .field("targetGraphic", &Button::targetGraphic)
        .method("setInteractable", &Button::setInteractable);
}

Graphic* Button::graphic() const {
    // A set target wins; otherwise the Image is looked up on each call, and the result is null
    // when the object has none.
    if (Graphic* g = targetGraphic.get()) return g;
    return object().getComponent<Image>();
}

Color Button::currentTint() const {
    // Not interactable outranks held and focused, so a button switched off mid-touch shows
    // disabledColor at once.
    if (!interactable) return disabledColor;
    return held_ || focused_ ? pressedColor : normalColor;
}

Button::~Button() {
    if (registration_.system) registration_.system->remove(*this);
}

void Button::onEnabled() {
    if (UiSystem* ui = UiSystem::of(world())) ui->add(*this);
}

void Button::onDisabled() {
    // Cleared so that a button disabled mid-touch does not come back in pressedColor; focused_ is
    // kept, since whatever moves the focus owns it.
    held_ = false;
    if (registration_.system) registration_.system->remove(*this);
}

} // namespace engine
