// engine/graphics/Light.hpp — the scene's sun: a directional light along its object's forward, with ambient.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/graphics/GraphicsRegistration.hpp"
#include "engine/math/Color.hpp"
#include "engine/render/Renderer.hpp"

namespace engine {

template <class T>
class Reflector;

// Light travels along the object's forward (+z): a rotation of (50, 30, 0) shines down and away.
// Surfaces get ambient(n) + color * intensity * max(n.l, 0), where the ambient is `ambient` (the
// sky's) on a surface facing up, `groundAmbient` on one facing down, blended between. The sun's
// shadows follow the quality tier (BlobShadow, or a shadow map from this light). One light is used per scene
// (see SceneGraphics::light); a scene with no live light is lit by the renderer's default sun, so that
// nothing placed in a new scene is black.
class Light : public Component {
public:
    Color color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;
    Color ambient{0.40f, 0.44f, 0.52f, 1.0f};       // from the sky, above
    Color groundAmbient{0.30f, 0.28f, 0.24f, 1.0f}; // from the ground, below
    float shadowRange = 30.0f;                      // metres; see DirectionalLight::shadowRange

    static void reflect(Reflector<Light>& r);

    DirectionalLight directional() const;

    ~Light() override;

protected:
    void onEnabled() override;
    void onDisabled() override;

private:
    friend class SceneGraphics;
    GraphicsRegistration registration_;
};

} // namespace engine
