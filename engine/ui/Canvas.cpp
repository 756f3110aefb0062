// engine/ui/Canvas.cpp — canvas registration with the world's UI.
#include "engine/ui/Canvas.hpp"

#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/input/Screen.hpp"
#include "engine/ui/UiSystem.hpp"

namespace engine {

// Adds the canvas to the world's UiSystem when enabled, removes it when disabled or destroyed, and
// finds out whether another Canvas lies above it.
void Canvas::reflect(Reflector<Canvas>& r) {
    r.field("sortOrder", &Canvas::sortOrder);
}

Vec2 Canvas::scaleFactor() const {
    return Screen::scale();
}

bool Canvas::isRoot() const {
    // Starts at the parent, so the object's own Canvas does not count against it.
    for (const Object* o = object().parent(); o; o = o->parent())
        if (o->getComponent<Canvas>()) return false;
    return true;
}

Canvas::~Canvas() {
    if (registration_.system) registration_.system->remove(*this);
}

void Canvas::onEnabled() {
    if (UiSystem* ui = UiSystem::of(world())) ui->add(*this);
}

void Canvas::onDisabled() {
    if (registration_.system) registration_.system->remove(*this);
}

} // namespace engine
