// engine/anim/AnimClip.hpp — one named motion of a model: keyed poses of its joints over a duration.
#pragma once
#include <string>
#include <vector>

#include "engine/anim/JointPose.hpp"

namespace engine {

// A key: the pose of one joint at `time` seconds into the clip.
struct JointKey {
    double time = 0;
    JointPose pose;
};

// The keys of one joint, in increasing time (the loader refuses any other order).
struct JointTrack {
    std::string joint; // the name of a descendant of the animated object
    std::vector<JointKey> keys;
};

// Between two keys a joint moves straight from one pose to the next (blend()). Before the first key
// and after the last, a one-shot clip holds the nearer key; a looping clip instead runs on from its
// last key into its first one again, as if the first key were repeated at time + duration, so that a
// cycle wraps without a jump and without writing its first key twice.
class AnimClip {
public:
    std::string name;
    double duration = 1; // > 0
    bool loop = true;
    std::vector<JointTrack> tracks;

    // Where in the clip a play `elapsed` seconds old stands: wrapped into [0, duration) when the clip
    // loops, held at `duration` once a one-shot has run out.
    double localTime(double elapsed) const;
    // True once a one-shot has reached its end (it then holds its last pose); never for a loop. The
    // end is reached within 1e-6 s, as waits are, so that thirty steps of 1/60 s finish a 0.5 s clip.
    bool finishedAt(double elapsed) const { return !loop && elapsed >= duration - 1e-6; }
    // The pose of `track` at local time `t` (0..duration).
    JointPose sample(const JointTrack& track, double t) const;
    // The track of `joint`, or null when the clip leaves that joint at rest.
    const JointTrack* track(const std::string& joint) const;
};

} // namespace engine
