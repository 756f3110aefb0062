// engine/timeline/ActivationTrack.cpp — one ActivationMixer per track.
#include "engine/timeline/ActivationTrack.hpp"

#include "engine/timeline/ActivationMixer.hpp"
#include "engine/timeline/Playable.hpp"

namespace engine {

// Makes a mixer node with one empty port per clip; PlayableDirector::play connects the clip nodes
// to those ports.
Playable& ActivationTrack::createTrackMixer(PlayableGraph& graph, Object*, int inputCount) const {
    return graph.create(std::make_unique<ActivationMixer>(), inputCount);
}

} // namespace engine
