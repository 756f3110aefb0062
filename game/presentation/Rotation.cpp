// game/presentation/Rotation.cpp — the turn, each frame.
#include "game/presentation/Rotation.hpp"

#include "engine/core/Transform.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/input/Input.hpp"

void Rotation::reflect(engine::Reflector<Rotation>& r) {
    r.field("rotationY", &Rotation::rotationY)
        .field("rotationX", &Rotation::rotationX)
        .field("rotaSpeedModifier", &Rotation::rotaSpeedModifier)
        .field("SpeedMultiplier", &Rotation::SpeedMultiplier);
}

void Rotation::onUpdate() {
    // A world that has no input has no touches: the idle spin runs.
    const engine::Input* input = engine::Input::current();
    engine::Transform& t = transform();
    if (input && input->touchCount() > 0) {
        const engine::Touch& touch = input->touch(0);
        if (touch.phase != engine::TouchPhase::Moved) return;
        rotationY = engine::Quat::euler(0.0f, -(touch.deltaPosition.x * rotaSpeedModifier), 0.0f);
        t.setRotation(rotationY * t.rotation()); // on the left: about the world's vertical axis
    } else {
        rotationX = engine::Quat::euler(0.0f, SpeedMultiplier, 0.0f);
        t.setRotation(rotationX * t.rotation());
    }
}
