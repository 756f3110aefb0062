// game/presentation/SubtitleTrack.hpp — the subtitle track type: SubtitleData clips, bound to a text
// label, mixed by one SubtitleMixer.
#pragma once
#include "engine/timeline/TrackAsset.hpp"

class SubtitleTrack : public engine::TrackAsset {
public:
    // The mixer with one input per clip (the count the timeline passes in); `owner` is not used.
    engine::Playable& createTrackMixer(engine::PlayableGraph& graph, engine::Object* owner,
                                       int inputCount) const override;
};
