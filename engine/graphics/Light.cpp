// engine/graphics/Light.cpp — the directional light's values and registration.
#include "engine/graphics/Light.hpp"

#include "engine/core/Object.hpp"
#include "engine/core/Transform.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/graphics/SceneGraphics.hpp"

#include <algorithm>

namespace engine {

void Light::reflect(Reflector<Light>& r) {
    r.field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("ambient", &Light::ambient)
        .field("groundAmbient", &Light::groundAmbient)
        .field("shadowRange", &Light::shadowRange);
}

// Computes a fresh value from the current fields and transform on each call, so a later change to
// either shows in the next result.
DirectionalLight Light::directional() const {
    DirectionalLight d;
    d.direction = transform().forward();
    // Intensity is folded into r, g and b here and does not touch the ambient: green 0.96 at
    // intensity 2 gives 1.92.
    d.color = {color.r * intensity, color.g * intensity, color.b * intensity, 1.0f};
    d.ambient = ambient;
    d.groundAmbient = groundAmbient;
    d.shadowRange = std::max(shadowRange, 1.0f);
    return d;
}

Light::~Light() {
    // The pointer is tested because onEnabled skips registration when the world has no
    // SceneGraphics.
    if (registration_.scene) registration_.scene->remove(*this);
}

void Light::onEnabled() {
    if (SceneGraphics* s = SceneGraphics::of(world())) s->add(*this);
}

void Light::onDisabled() {
    if (registration_.scene) registration_.scene->remove(*this);
}

} // namespace engine
