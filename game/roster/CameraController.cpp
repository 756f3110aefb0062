// game/roster/CameraController.cpp — the bike screen's showcase camera.
#include "game/roster/CameraController.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"

namespace {
// From `from` towards `to` by the fraction t of the shorter arc (the difference brought into -180..180).
float lerpAngle(float from, float to, float t) {
    // fmod keeps the sign of its first argument, so a negative remainder is lifted by one turn
    // before the short way round is chosen. From 350 to 10 gives -340, then 20; from 10 to 350
    // gives 340, then -20.
    float delta = std::fmod(to - from, 360.0f);
    if (delta < 0) delta += 360.0f;
    if (delta > 180.0f) delta -= 360.0f;
    return from + delta * t;
}
} // namespace

void CameraController::reflect(engine::Reflector<CameraController>& r) {
    r.field("playerViews", &CameraController::playerViews)
        .field("transitionSpeed", &CameraController::transitionSpeed)
        .field("currentView", &CameraController::currentView)
        .method("ChangePlayer", &CameraController::ChangePlayer);
}

void CameraController::onFirstFrame() {
    // Sets the target before onLateUpdate reads it, so the list needs at least one view. The
    // camera itself is not moved here and glides in from wherever it stands.
    currentView = playerViews[0];
}

void CameraController::ChangePlayer(int playerToView) {
    // Only the target changes; the movement is left to onLateUpdate. The index is not checked
    // here.
    currentView = playerViews[playerToView];
}

void CameraController::onLateUpdate() {
    engine::Transform& view = currentView->transform();
    engine::Transform& self = transform();
    // At speed 2, a frame of 0.02 s covers 0.04 of the remaining way, while one of 0.6 s gives 1.2
    // and is cut to 1.
    float t = std::clamp(static_cast<float>(world().deltaTime()) * transitionSpeed, 0.0f, 1.0f);
    engine::Vec3 here = self.position();
    self.setPosition(here + (view.position() - here) * t);
    engine::Vec3 from = self.eulerAngles();
    engine::Vec3 to = view.eulerAngles();
    self.setEulerAngles({lerpAngle(from.x, to.x, t), lerpAngle(from.y, to.y, t), lerpAngle(from.z, to.z, t)});
}
