// kit/anim/LocomotionAnimation.cpp — ground speed to idle, walk and run.
#include "kit/anim/LocomotionAnimation.hpp"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"

namespace kit {

namespace {
constexpr float kEaseRate = 8.0f; // per second: the pace closes most of the gap in an eighth of one
}

void LocomotionAnimation::reflect(engine::Reflector<LocomotionAnimation>& r) {
    r.field("animators", &LocomotionAnimation::animators)
        .field("walkSpeed", &LocomotionAnimation::walkSpeed)
        .field("runSpeed", &LocomotionAnimation::runSpeed);
}

void LocomotionAnimation::onEnabled() {
    last_ = transform().position(); // a teleport while away is not a sprint
    pace_ = 0.0f;
}

void LocomotionAnimation::onLateUpdate() {
    const float dt = static_cast<float>(world().deltaTime());
    if (dt <= 0.0f) return;
    const engine::Vec3 here = transform().position();
    const engine::Vec3 step = here - last_;
    last_ = here;
    const float speed = std::sqrt(step.x * step.x + step.z * step.z) / dt;
    pace_ += (speed - pace_) * std::min(1.0f, dt * kEaseRate);
    const char* clip = pace_ >= runSpeed ? "run" : pace_ >= walkSpeed ? "walk" : "idle";
    for (const engine::Ref<engine::Animator>& a : animators) {
        engine::Animator* animator = a.get();
        if (!animator) continue; // its model gone (a fallen enemy's look is carried off)
        if (animator->current() != clip && !(animator->isOneShot() && !animator->finished()))
            animator->play(clip);
    }
}

} // namespace kit
