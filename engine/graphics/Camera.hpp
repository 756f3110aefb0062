// engine/graphics/Camera.hpp — a view of the scene: perspective from its object's pose, into a part of the
// screen.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/graphics/GraphicsRegistration.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Mat4.hpp"
#include "engine/platform/Window.hpp"
#include "engine/render/PixelRect.hpp"

namespace engine {

template <class T>
class Reflector;

// The part of the screen a camera draws into, as fractions of the screen: x and y from the top-left
// with y down, like every other screen space of the engine (scene data: "viewport": {"x": 0.7, "y": 0,
// "w": 0.3, "h": 0.3} for a minimap in the top-right corner). Parts outside 0..1 are cut off.
struct CameraViewport {
    float x = 0.0f;
    float y = 0.0f;
    float w = 1.0f;
    float h = 1.0f;

    static void reflect(Reflector<CameraViewport>& r);
    bool operator==(const CameraViewport&) const = default;
};

// Looks along its object's forward (+z), with its up (+y) up, in the engine's left-handed frame; the
// object's scale is ignored. Live cameras draw in ascending `depth` (equal depths in creation order),
// each over what the earlier ones drew with the depth buffer cleared inside its viewport, so a
// minimap or an overlay camera goes above the main view. The frame is cleared to the clear colour of
// the highest-depth camera that covers the whole screen.
class Camera : public Component {
public:
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Color clearColor{0.55f, 0.75f, 0.95f, 1.0f}; // a clear sky
    float depth = 0.0f;
    CameraViewport viewport;

    static void reflect(Reflector<Camera>& r);

    // World to camera: the inverse of the object's world position and rotation.
    Mat4 viewMatrix() const;
    // Camera to clip space for a viewport of `aspect` (width / height). Values that cannot make a
    // projection are brought into range: the field of view to 1..179 degrees, the near plane above
    // zero, the far plane beyond the near one.
    Mat4 projectionMatrix(float aspect) const;
    // The viewport in the pixels of a `frame` (origin top-left); empty when nothing of it is on screen.
    PixelRect pixelViewport(PixelSize frame) const;
    bool coversScreen() const;

    ~Camera() override;

protected:
    void onEnabled() override;
    void onDisabled() override;

private:
    friend class SceneGraphics;
    GraphicsRegistration registration_;
};

} // namespace engine
