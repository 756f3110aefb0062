// kit/vehicle/VehicleControls.cpp — held buttons and keys to vehicle inputs.
#include "kit/vehicle/VehicleControls.hpp"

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
    // Held state is read afresh each frame and nothing is remembered, so letting go of a control
    // takes effect on the next update.
    bool forward = held(throttleButton);
    bool back = held(brakeButton);
    bool left = held(leftButton);
    bool right = held(rightButton);
    bool handbrake = false;
    // With useKeys off, or no Input for this world, only the buttons count and handbrake stays
    // false, since no button sets it.
    if (const engine::Input* in = useKeys ? engine::Input::of(world()) : nullptr) {
        // Joined with "or" rather than added, so a button and its key held together still give 1,
        // not 2.
        forward = forward || in->key("up") || in->key("w");
        back = back || in->key("down") || in->key("s");
        left = left || in->key("left") || in->key("a");
        right = right || in->key("right") || in->key("d");
        handbrake = in->key("space");
    }
    VehicleController& v = *vehicle;
    // Each bool becomes 0 or 1, so the result is -1, 0 or 1: back alone gives 0 - 1 = -1, which
    // the controller takes as braking or reverse depending on its forward speed.
    v.throttle = float(forward) - float(back);
    v.steer = float(right) - float(left);
    // Kept apart from throttle because the controller tests brake first and ignores throttle while
    // it is set.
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
