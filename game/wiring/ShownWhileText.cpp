// game/wiring/ShownWhileText.cpp — shows a backing while its label has visible text.
#include "game/wiring/ShownWhileText.hpp"

#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/ui/TextLabel.hpp"

void ShownWhileText::reflect(engine::Reflector<ShownWhileText>& r) {
    r.field("label", &ShownWhileText::label).field("backing", &ShownWhileText::backing);
}

void ShownWhileText::onEnabled() {
    onLateUpdate();
}

void ShownWhileText::onLateUpdate() {
    // A label gone with its scene, or one that is not drawn, shows nothing.
    const engine::TextLabel* text = label.get();
    const bool shows = text && text->object().activeInHierarchy() && text->enabled() &&
                       !text->text().empty() && text->color.a > 0.0f;
    if (backing->activeSelf() != shows) backing->setActive(shows);
}
