// game/roster/CameraController.hpp — the bike screen's showcase camera: glides to the view of the entry
// shown, covering a share of the remaining way each frame.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Fault.hpp"

namespace engine {
template <class T>
class Reflector;
class Object;
} // namespace engine

// With t = scaled frame time × transitionSpeed, each frame moves the camera the share t (clamped to
// 0..1) of the way left to `currentView`, and turns each Euler angle the same share along its shorter
// arc: it never overshoots, a frame with t ≥ 1 lands on the view, and it stands still at time scale 0.
class CameraController : public engine::Component {
public:
    engine::List<engine::Ref<engine::Object>> playerViews; // one view per roster index
    float transitionSpeed = 2.0f;                          // per second
    engine::Ref<engine::Object> currentView;

    static void reflect(engine::Reflector<CameraController>& r);

    void ChangePlayer(int playerToView);

protected:
    void onFirstFrame() override;
    void onLateUpdate() override; // after all per-frame work, so the view it follows has moved already
};
