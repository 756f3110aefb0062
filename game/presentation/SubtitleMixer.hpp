// game/presentation/SubtitleMixer.hpp — combines the weighted subtitle clips into one line and colour
// and writes them to the bound text label, every evaluated frame.
#pragma once
#include "engine/timeline/PlayableBehaviour.hpp"

// Keeps nothing between frames: each evaluated frame rewrites the label completely. Only a clip above
// weight 0.5 supplies the text and tint, and its opacity rises linearly from 0 at weight 0.5 to its
// alpha at weight 1, so in a cross-fade the outgoing line has faded out before the incoming one shows.
class SubtitleMixer : public engine::PlayableBehaviour {
public:
    void processFrame(engine::Playable& playable, const engine::FrameData& info,
                      const engine::TrackBinding& binding) override;
};
