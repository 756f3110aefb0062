// engine/tween/PunchScale.hpp — springs an object's local scale out by a punch and settles it back.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/math/Vec3.hpp"

namespace engine {

class Object;

// The punch's shape at progress u (0..1 of the duration): an oscillation of `vibrato` full swings
// (at least 1), sin(2π·vibrato·u), whose amplitude reaches the whole punch at the first peak and
// then falls linearly to 0 at the end; the swings back past the start are scaled by `elasticity`
// (clamped to 0..1: 0 never shrinks below the start, 1 swings back as far as out). Exactly zero at
// u <= 0 and u >= 1.
Vec3 punchOffset(Vec3 punch, float progress, int vibrato, float elasticity);

// The driver of punches on its object, added by punchScale() when needed. It runs in game time (one
// step per frame in the timed-sequence step, holding while the time scale is 0) and ends on exactly
// the start scale. A punch begun while another runs starts over from the scale the first one started
// from, not from where the first one had got to. Disabling it, or deactivating its object, ends a
// punch at once on the start scale.
class PunchScale : public Component {
public:
    void punch(Vec3 punch, float duration, int vibrato, float elasticity);
    bool isPunching() const { return punching_; }
    Vec3 startScale() const { return start_; } // of the punch running (or that ran last)

protected:
    void onDisabled() override;

private:
    Sequence run(Vec3 punch, float duration, int vibrato, float elasticity);

    bool punching_ = false;
    Vec3 start_{1, 1, 1};
    double began_ = 0;
};

// Punches `object`'s local scale: springs out by `punch` and settles back over `duration` seconds of
// game time. An object that is not active in the hierarchy is left as it is. Returns the driver.
PunchScale& punchScale(Object& object, Vec3 punch, float duration, int vibrato, float elasticity);

} // namespace engine
