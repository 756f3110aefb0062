// engine/timeline/TransformTrack.hpp — the track type "TransformTrack": TransformClip poses, any object.
#pragma once
#include "engine/timeline/TrackAsset.hpp"

namespace engine {

class TransformTrack : public TrackAsset {
public:
    Playable& createTrackMixer(PlayableGraph& graph, Object* owner, int inputCount) const override;
};

} // namespace engine
