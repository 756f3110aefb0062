// kit/vehicle/VehicleControls.cpp — held buttons, keys and the pad to vehicle inputs.
#include "kit/vehicle/VehicleControls.hpp"

#include <algorithm>

#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Button.hpp"
#include "kit/vehicle/VehicleController.hpp"

namespace kit {

namespace {
bool held(const engine::Ref<engine::Button>& button) {
    const engine::Button* b = button.get();
    return b && b->isHeld();
}
} // namespace

void VehicleControls::reflect(engine::Reflector<VehicleControls>& r) {
    r.field("vehicle", &VehicleControls::vehicle)
        .field("throttleButton", &VehicleControls::throttleButton)
        .field("brakeButton", &VehicleControls::brakeButton)
        .field("leftButton", &VehicleControls::leftButton)
        .field("rightButton", &VehicleControls::rightButton)
        .field("useKeys", &VehicleControls::useKeys);
}

void VehicleControls::onUpdate() {
    bool forward = held(throttleButton);
    bool back = held(brakeButton);
    bool left = held(leftButton);
    bool right = held(rightButton);
    bool handbrake = false;
    // How far each analog control of the pad is pushed, 0..1: the whole of it when a button is held.
    float forwardAmount = 0, backAmount = 0, leftAmount = 0, rightAmount = 0;
    if (const engine::Input* in = useKeys ? engine::Input::of(world()) : nullptr) {
        forward = forward || in->key("up") || in->key("w") || in->padButton("dpup") || in->padButton("a");
        back = back || in->key("down") || in->key("s") || in->padButton("dpdown") || in->padButton("b");
        left = left || in->key("left") || in->key("a") || in->padButton("dpleft");
        right = right || in->key("right") || in->key("d") || in->padButton("dpright");
        handbrake = in->key("space") || in->padButton("x");
        forwardAmount = in->padStick("righttrigger");
        backAmount = in->padStick("lefttrigger");
        float stick = in->padStick("leftx");
        leftAmount = std::max(0.0f, -stick);
        rightAmount = std::max(0.0f, stick);
    }
    VehicleController& v = *vehicle;
    v.throttle = (forward ? 1.0f : forwardAmount) - (back ? 1.0f : backAmount);
    v.steer = (right ? 1.0f : rightAmount) - (left ? 1.0f : leftAmount);
    v.brake = handbrake;
}

void VehicleControls::onDisabled() {
    // At a scene unload the vehicle may be gone before us: nothing to let go of then.
    if (VehicleController* v = vehicle.get()) {
        v->throttle = 0;
        v->steer = 0;
        v->brake = false;
    }
}

} // namespace kit
