// kit/fps/FpsStickView.hpp — the on-foot move stick drawn where the thumb went down.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
template <class T>
class Reflector;
class RectTransform;
} // namespace engine

namespace kit {

class FpsController;

// On the stick's zone (the UI object the controller's stickZone names). While the controller's stick is
// held, `base` is centred where the finger went down and `knob` sits pushed from it by the stick's
// deflection; with no finger both are hidden. Both are UI objects laid out in the reference screen
// (a point anchor at the top left of a full-screen parent), so their position is the point itself.
class FpsStickView : public engine::Component {
public:
    engine::Ref<FpsController> controller;
    engine::Ref<engine::RectTransform> base;
    engine::Ref<engine::RectTransform> knob;

    static void reflect(engine::Reflector<FpsStickView>& r);

protected:
    void onEnabled() override;
    void onLateUpdate() override;

private:
    void show(bool shown);
};

} // namespace kit
