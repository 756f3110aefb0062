// engine/anim/JointPose.cpp — blending joint poses.
#include "engine/anim/JointPose.hpp"

#include <algorithm>

namespace engine {

// Mixes two joint poses by a weight and turns fade time into that weight; at either end an input
// is returned exactly, without interpolation.
JointPose blend(const JointPose& a, const JointPose& b, float weight) {
    if (weight <= 0.0f) return a;
    if (weight >= 1.0f) return b;
    return {slerp(a.rotation, b.rotation, weight), a.offset + (b.offset - a.offset) * weight};
}

float crossFadeWeight(double elapsed, double fadeSeconds) {
    if (fadeSeconds <= 0.0) return 1.0f;
    // 0.05 s into a 0.2 s fade gives 0.25.
    return static_cast<float>(std::clamp(elapsed / fadeSeconds, 0.0, 1.0));
}

} // namespace engine
