// game/presentation/Rotation.hpp — turns its object about the world's vertical axis: by finger drags
// while the screen is touched, slowly on its own otherwise.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/math/Quat.hpp"

namespace engine {
template <class T>
class Reflector;
}

// Both amounts are per frame, not per second: the idle spin follows the frame rate and the drag turn
// the finger's pixel movement. Only the first touch counts, and only in a frame in which it moved;
// a finger resting, just put down or just lifted neither drags nor lets the idle spin run.
class Rotation : public engine::Component {
public:
    engine::Quat rotationY{0, 0, 0, 0}; // the last drag step (overwritten before each use)
    engine::Quat rotationX{0, 0, 0, 0}; // the last idle step (overwritten before each use)
    float rotaSpeedModifier = 0.1f;     // degrees per pixel of horizontal finger movement
    float SpeedMultiplier = 1.5f;       // degrees per frame of idle spin

    static void reflect(engine::Reflector<Rotation>& r);

protected:
    void onUpdate() override;
};
