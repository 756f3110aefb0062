// engine/anim/JointPose.hpp — one joint's pose relative to its rest pose, and the blend of two.
#pragma once
#include "engine/math/Quat.hpp"
#include "engine/math/Vec3.hpp"

namespace engine {

// A joint is drawn at rest position + offset, turned by rest rotation × rotation (the clip turns the
// part about its own pivot, in the part's rest frame). The identity pose leaves the rest pose as it is.
struct JointPose {
    Quat rotation = Quat::identity();
    Vec3 offset;

    bool operator==(const JointPose&) const = default;
};

// `a` at weight 0, `b` at weight 1: offsets straight between, rotations along the shorter arc.
JointPose blend(const JointPose& a, const JointPose& b, float weight);

// The weight of the clip faded to, `elapsed` seconds into a cross-fade of `fadeSeconds`: rises
// linearly from 0 to 1 and stays there; a fade of 0 (or less) is 1 at once.
float crossFadeWeight(double elapsed, double fadeSeconds);

} // namespace engine
