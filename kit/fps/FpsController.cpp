// kit/fps/FpsController.cpp — on-foot movement from touches, keys, the mouse and the pad.
#include "kit/fps/FpsController.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/Screen.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiSystem.hpp"

namespace kit {

namespace {
constexpr float kStepUp = 0.5f;      // how far above the feet the ground ray starts (stairs, slopes)
constexpr float kGroundSnap = 0.05f; // closer than this to the ground counts as standing on it

bool isSelfOrChild(const engine::Object& candidate, const engine::Object& self) {
    return &candidate == &self || candidate.isChildOf(self);
}
} // namespace

void FpsController::reflect(engine::Reflector<FpsController>& r) {
    r.field("moveSpeed", &FpsController::moveSpeed)
        .field("lookDegreesPerPixel", &FpsController::lookDegreesPerPixel)
        .field("padLookDegreesPerSecond", &FpsController::padLookDegreesPerSecond)
        .field("jumpSpeed", &FpsController::jumpSpeed)
        .field("gravity", &FpsController::gravity)
        .field("stickRadius", &FpsController::stickRadius)
        .field("minPitch", &FpsController::minPitch)
        .field("maxPitch", &FpsController::maxPitch)
        .field("pitchPivot", &FpsController::pitchPivot)
        .field("stickZone", &FpsController::stickZone);
    r.method("Jump", &FpsController::Jump);
}

// Coming back (getting off the bike) starts from rest, with no finger remembered from before.
void FpsController::onEnabled() {
    move_ = {};
    verticalSpeed_ = 0.0f;
    stickFinger_ = lookFinger_ = -1;
    stickOffset_ = {};
    jumpRequested_ = false;
}

void FpsController::Jump() {
    jumpRequested_ = true;
}

void FpsController::readControls() {
    move_ = {};
    yawDelta_ = pitchDelta_ = 0.0f;
    engine::Input* input = engine::Input::current();
    if (!input) return;
    const engine::UiSystem* ui = engine::UiSystem::of(world());
    for (const engine::Touch& t : input->touches()) {
        const bool ending = t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled;
        // A thumb on an on-screen control (fire, jump) works that control: were it taken as the look
        // finger, the other thumb could not turn the view while fire is held.
        if (t.phase == engine::TouchPhase::Began && !(ui && ui->topmostAt(t.position))) {
            const bool left = t.position.x < engine::Screen::layoutSize().x * 0.5f;
            if (left && stickFinger_ < 0 && inStickZone(t.position)) {
                stickFinger_ = t.fingerId;
                stickOrigin_ = t.position;
            } else if (!left && lookFinger_ < 0) {
                lookFinger_ = t.fingerId;
            }
        }
        if (t.fingerId == stickFinger_) {
            engine::Vec2 offset = (t.position - stickOrigin_) / stickRadius;
            // Screen y grows downwards: dragging up walks forward.
            move_ = {std::clamp(offset.x, -1.0f, 1.0f), std::clamp(-offset.y, -1.0f, 1.0f)};
            stickOffset_ = {move_.x * stickRadius, -move_.y * stickRadius};
            if (ending) {
                stickFinger_ = -1;
                move_ = {};
                stickOffset_ = {};
            }
        } else if (t.fingerId == lookFinger_) {
            yawDelta_ += t.deltaPosition.x * lookDegreesPerPixel;
            pitchDelta_ += t.deltaPosition.y * lookDegreesPerPixel;
            if (ending) lookFinger_ = -1;
        }
    }
    // The stick's y grows towards the player: pulled back walks backwards.
    engine::Vec2 stick{input->padStick("leftx"), -input->padStick("lefty")};
    if (stick.x != 0.0f || stick.y != 0.0f) move_ = stick;
    if (input->key("w") || input->key("up") || input->padButton("dpup")) move_.y = 1.0f;
    if (input->key("s") || input->key("down") || input->padButton("dpdown")) move_.y = -1.0f;
    if (input->key("d") || input->key("right") || input->padButton("dpright")) move_.x = 1.0f;
    if (input->key("a") || input->key("left") || input->padButton("dpleft")) move_.x = -1.0f;
    if (input->keyDown("space") || input->padButtonDown("a")) jumpRequested_ = true;
    // The right stick turns the view as a drag the same way does (a stick's y, like a drag's, grows
    // downwards).
    const float turn = padLookDegreesPerSecond * static_cast<float>(world().deltaTime());
    yawDelta_ += input->padStick("rightx") * turn;
    pitchDelta_ += input->padStick("righty") * turn;
}

bool FpsController::inStickZone(engine::Vec2 point) const {
    if (!stickZone) return true;
    const engine::Rect zone = engine::RectTransform::rectOf(*stickZone);
    return point.x >= zone.x && point.x < zone.x + zone.width && point.y >= zone.y &&
           point.y < zone.y + zone.height;
}

// The height of the ground under `feet`, skipping this player's own colliders.
float FpsController::groundBelow(engine::Vec3 feet, bool& found) const {
    found = false;
    engine::PhysicsSystem* physics = engine::PhysicsSystem::current();
    if (!physics) return feet.y;
    engine::Vec3 origin = feet + engine::Vec3{0, kStepUp, 0};
    // Each own collider hit uses up one of the four rays; the next starts 0.01 below that hit to
    // look for what lies underneath. After four own hits, or when nothing is hit, found stays
    // false and the feet's height comes back unchanged.
    for (int attempt = 0; attempt < 4; ++attempt) {
        auto hit = physics->raycast(origin, {0, -1, 0}, 100.0f);
        if (!hit) return feet.y;
        const engine::Object* o = hit->object.get();
        if (o && isSelfOrChild(*o, object())) {
            origin = hit->point - engine::Vec3{0, 0.01f, 0};
            continue;
        }
        found = true;
        return hit->point.y;
    }
    return feet.y;
}

void FpsController::onUpdate() {
    readControls();
    const float dt = static_cast<float>(world().deltaTime());
    if (dt <= 0.0f) return;

    engine::Transform& t = transform();
    if (yawDelta_ != 0.0f) t.rotate({0, yawDelta_, 0});
    if (pitchPivot && pitchDelta_ != 0.0f) {
        pitch_ = std::clamp(pitch_ + pitchDelta_, minPitch, maxPitch);
        pitchPivot->transform().setLocalEulerAngles({pitch_, 0, 0});
    }

    // Walking is in the yaw frame, flattened so that looking up does not lift the player.
    engine::Vec3 forward = t.forward();
    forward.y = 0;
    forward = forward.normalized();
    engine::Vec3 right = cross(engine::Vec3::up(), forward);
    engine::Vec3 step = (forward * move_.y + right * move_.x);
    // Only longer steps are shortened: (1, 1) has length 1.41 and is cut to 1, while a half-pushed
    // stick keeps its half speed.
    if (step.length() > 1.0f) step = step.normalized();
    engine::Vec3 pos = t.position() + step * (moveSpeed * dt);

    bool found = false;
    const float ground = groundBelow(pos, found);
    if (found) {
        if (jumpRequested_ && grounded_) verticalSpeed_ = jumpSpeed;
        verticalSpeed_ -= gravity * dt;
        pos.y += verticalSpeed_ * dt;
        grounded_ = pos.y <= ground + kGroundSnap;
        // While the player stands, gravity pulls the feet slightly under the ground each frame;
        // this puts them back and clears the speed, so no falling speed builds up.
        if (grounded_) {
            pos.y = ground;
            verticalSpeed_ = 0.0f;
        }
    } else {
        grounded_ = false;
    }
    jumpRequested_ = false;
    t.setPosition(pos);
}

} // namespace kit
