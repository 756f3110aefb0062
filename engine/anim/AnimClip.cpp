// engine/anim/AnimClip.cpp — sampling keyed joint poses, with loop wrap and one-shot hold.
#include "engine/anim/AnimClip.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

double AnimClip::localTime(double elapsed) const {
    if (elapsed <= 0) return 0;
    if (!loop) return std::min(elapsed, duration);
    double t = std::fmod(elapsed, duration);
    // fmod can land a hair below duration for a time that is a whole number of cycles in decimal
    // but not in binary; that is still the cycle's end, and the wrap shows the same pose there.
    return t < 0 ? 0 : t;
}

JointPose AnimClip::sample(const JointTrack& track, double t) const {
    const std::vector<JointKey>& keys = track.keys;
    if (keys.empty()) return {};
    if (keys.size() == 1) return keys.front().pose;
    const JointKey& first = keys.front();
    const JointKey& last = keys.back();
    if (t <= first.time || t >= last.time) {
        if (!loop) return t <= first.time ? first.pose : last.pose;
        // The wrap segment: from the last key to the first one a duration later.
        const double span = first.time + duration - last.time;
        if (span <= 0) return t <= first.time ? first.pose : last.pose;
        const double into = t >= last.time ? t - last.time : t + duration - last.time;
        return blend(last.pose, first.pose, static_cast<float>(into / span));
    }
    auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                 [](double time, const JointKey& k) { return time < k.time; });
    const JointKey& b = *next;
    const JointKey& a = *(next - 1);
    return blend(a.pose, b.pose, static_cast<float>((t - a.time) / (b.time - a.time)));
}

const JointTrack* AnimClip::track(const std::string& joint) const {
    for (const JointTrack& t : tracks)
        if (t.joint == joint) return &t;
    return nullptr;
}

} // namespace engine
