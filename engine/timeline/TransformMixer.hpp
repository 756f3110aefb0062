// engine/timeline/TransformMixer.hpp — moves its bound object to the weighted blend of the playing poses.
#pragma once
#include "engine/math/Quat.hpp"
#include "engine/math/Vec3.hpp"
#include "engine/timeline/PlayableBehaviour.hpp"

namespace engine {

// The poses of the weighted, playing inputs are averaged by weight (positions linearly, rotations by
// successive slerps). When the weights add up to 1 or more that average is the pose; below 1 it is
// blended with the pose the object had when this mixer was first evaluated, so a lone clip easing in
// glides from where the camera stood. With no weight at all the object is left where it is. World
// space: the object's parent does not change where it goes.
class TransformMixer : public PlayableBehaviour {
public:
    void processFrame(Playable& playable, const FrameData& info, const TrackBinding& binding) override;

private:
    bool hasBase_ = false;
    Vec3 basePosition_;
    Quat baseRotation_;
};

} // namespace engine
