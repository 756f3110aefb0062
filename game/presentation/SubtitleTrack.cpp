// game/presentation/SubtitleTrack.cpp — the subtitle track's mixer.
#include "game/presentation/SubtitleTrack.hpp"

#include <memory>

#include "engine/timeline/Playable.hpp"
#include "game/presentation/SubtitleMixer.hpp"

// Builds the node that mixes the track: a SubtitleMixer, which reads its clips through the inputs
// and writes the bound label.
engine::Playable& SubtitleTrack::createTrackMixer(engine::PlayableGraph& graph, engine::Object*,
                                                  int inputCount) const {
    return graph.create(std::make_unique<SubtitleMixer>(), inputCount);
}
