// engine/graphics/FogSettings.cpp — fog values and registration.
#include "engine/graphics/FogSettings.hpp"

#include "engine/data/Reflector.hpp"
#include "engine/graphics/SceneGraphics.hpp"

namespace engine {

// Reflects the fog's values, packs them for the renderer and keeps the component listed in its
// world's SceneGraphics while enabled.
void FogSettings::reflect(Reflector<FogSettings>& r) {
    r.field("color", &FogSettings::color).field("start", &FogSettings::start).field("end", &FogSettings::end);
}

Fog FogSettings::fog() const {
    return {true, color, start, end};
}

// Covers destruction without a prior onDisabled; a null `scene` means there is no list to leave.
FogSettings::~FogSettings() {
    if (registration_.scene) registration_.scene->remove(*this);
}

void FogSettings::onEnabled() {
    if (SceneGraphics* s = SceneGraphics::of(world())) s->add(*this);
}

void FogSettings::onDisabled() {
    if (registration_.scene) registration_.scene->remove(*this);
}

} // namespace engine
