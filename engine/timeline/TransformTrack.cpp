// engine/timeline/TransformTrack.cpp — one TransformMixer per track.
#include "engine/timeline/TransformTrack.hpp"

#include "engine/timeline/Playable.hpp"
#include "engine/timeline/TransformMixer.hpp"

namespace engine {

// Gives the track a node with one input port per clip; each call makes a new TransformMixer, whose
// base pose is therefore not shared between graphs.
Playable& TransformTrack::createTrackMixer(PlayableGraph& graph, Object*, int inputCount) const {
    return graph.create(std::make_unique<TransformMixer>(), inputCount);
}

} // namespace engine
