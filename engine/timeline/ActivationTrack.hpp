// engine/timeline/ActivationTrack.hpp — the track type "ActivationTrack": ActivationClip clips, any object.
#pragma once
#include "engine/timeline/TrackAsset.hpp"

namespace engine {

class ActivationTrack : public TrackAsset {
public:
    Playable& createTrackMixer(PlayableGraph& graph, Object* owner, int inputCount) const override;
};

} // namespace engine
