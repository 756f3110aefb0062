// engine/graphics/Camera.cpp — camera matrices, viewports and registration.
#include "engine/graphics/Camera.hpp"

#include "engine/core/Object.hpp"
#include "engine/core/Transform.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/graphics/SceneGraphics.hpp"

#include <algorithm>

namespace engine {

// Exposes a camera's settings to reflection and derives its matrices and pixel rectangle from them
// on each call, with nothing cached. Out-of-range settings are corrected in local copies, so the
// fields keep what was written. Enabling enters the camera in its world's SceneGraphics; disabling
// or destroying it leaves through the stored registration.
void CameraViewport::reflect(Reflector<CameraViewport>& r) {
    r.field("x", &CameraViewport::x)
        .field("y", &CameraViewport::y)
        .field("w", &CameraViewport::w)
        .field("h", &CameraViewport::h);
}

void Camera::reflect(Reflector<Camera>& r) {
    r.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("clearColor", &Camera::clearColor)
        .field("depth", &Camera::depth)
        .field("viewport", &Camera::viewport);
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // The inverse of translate * rotate, without the scale a camera's object may carry.
    return Mat4::rotation(t.rotation().inverse()) * Mat4::translation(-t.position());
}

Mat4 Camera::projectionMatrix(float aspect) const {
    float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    // Near is settled before far, because the far limit builds on it: near 0.3 with far 0.1 gives
    // a far plane of about 0.3013.
    float nearZ = std::max(nearClip, 1e-4f);
    float farZ = std::max(farClip, nearZ * 1.001f + 1e-3f);
    return Mat4::perspective(fov, aspect > 0.0f ? aspect : 1.0f, nearZ, farZ);
}

PixelRect Camera::pixelViewport(PixelSize frame) const {
    // The edges are clamped rather than the size, so an overhanging part is cut off: x -0.25 with
    // w 0.5 spans 0 to 0.25, which is 200 pixels of an 800-pixel frame.
    float x0 = std::clamp(viewport.x, 0.0f, 1.0f), y0 = std::clamp(viewport.y, 0.0f, 1.0f);
    float x1 = std::clamp(viewport.x + viewport.w, 0.0f, 1.0f);
    float y1 = std::clamp(viewport.y + viewport.h, 0.0f, 1.0f);
    if (x1 <= x0 || y1 <= y0) return {};
    float w = float(frame.width), h = float(frame.height);
    return {x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h};
}

bool Camera::coversScreen() const {
    return viewport.x <= 0.0f && viewport.y <= 0.0f && viewport.x + viewport.w >= 1.0f &&
           viewport.y + viewport.h >= 1.0f;
}

Camera::~Camera() {
    if (registration_.scene) registration_.scene->remove(*this);
}

void Camera::onEnabled() {
    if (SceneGraphics* s = SceneGraphics::of(world())) s->add(*this);
}

void Camera::onDisabled() {
    if (registration_.scene) registration_.scene->remove(*this);
}

} // namespace engine
