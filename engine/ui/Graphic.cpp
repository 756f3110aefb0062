// engine/ui/Graphic.cpp — graphic registration with the world's UI.
#include "engine/ui/Graphic.hpp"

#include "engine/ui/UiSystem.hpp"

namespace engine {

Graphic::~Graphic() {
    if (registration_.system) registration_.system->remove(*this);
}

void Graphic::onEnabled() {
    if (UiSystem* ui = UiSystem::of(world())) ui->add(*this);
}

void Graphic::onDisabled() {
    if (registration_.system) registration_.system->remove(*this);
}

} // namespace engine
