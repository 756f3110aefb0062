// kit/anim/LocomotionAnimation.hpp — picks idle, walk or run on animators from how fast its object goes.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/math/Vec3.hpp"

namespace engine {
class Animator;
}

namespace kit {

// The pace is the object's ground speed (the change of its world position over the frame, up and down
// left out), eased over about an eighth of a second so that a stumble of the path does not flick the
// clips: below walkSpeed the animators play "idle", from walkSpeed "walk", from runSpeed "run". It is
// measured in the late-frame step, after the frame's movement, and the animators (later in scene order:
// children of this object) show the clip in the same frame. A one-shot that is still playing (a hit)
// is left to finish first. A frame of no game time (a paused game) changes nothing. Visual only.
class LocomotionAnimation : public engine::Component {
public:
    engine::List<engine::Ref<engine::Animator>> animators;
    float walkSpeed = 0.25f; // m/s
    float runSpeed = 3.4f;   // m/s

    static void reflect(engine::Reflector<LocomotionAnimation>& r);

    float pace() const { return pace_; }

protected:
    void onEnabled() override;
    void onLateUpdate() override;

private:
    engine::Vec3 last_;
    float pace_ = 0.0f;
};

} // namespace kit
