// engine/graphics/BlobShadow.hpp — a soft dark ellipse on the ground under its object: the cheap shadow.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/graphics/GraphicsRegistration.hpp"
#include "engine/math/Vec2.hpp"
#include "engine/math/Vec3.hpp"
#include "engine/render/Renderer.hpp"

namespace engine {

template <class T>
class Reflector;

// Drawn while live at the quality tiers that do not map the sun's shadows (see QualityTier): a
// horizontal ellipse of `size` (metres across and along the object's heading, which turns it) centred
// on the point `offset` in the object's own frame (put it where the object meets the ground: under
// the wheels, at the feet), darkest at its centre. It follows the object as it moves, tilt aside:
// the ellipse always lies flat. Every live one of a scene goes to the renderer in one draw.
class BlobShadow : public Component {
public:
    Vec2 size{1.0f, 1.0f};
    Vec3 offset{0.0f, 0.0f, 0.0f};
    float darkness = 0.45f; // 0..1

    static void reflect(Reflector<BlobShadow>& r);

    // The ellipse as the renderer draws it, from the object's pose now.
    ShadowDisc disc() const;

    ~BlobShadow() override;

protected:
    void onEnabled() override;
    void onDisabled() override;

private:
    friend class SceneGraphics;
    GraphicsRegistration registration_;
};

} // namespace engine
