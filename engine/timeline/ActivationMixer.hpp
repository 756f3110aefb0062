// engine/timeline/ActivationMixer.hpp — sets its bound object active while any clip of the track plays.
#pragma once
#include "engine/timeline/PlayableBehaviour.hpp"

namespace engine {

// Every evaluated frame: active when a valid input is playing, inactive otherwise (before the first
// clip too). When playback stops the object keeps the state it was last given. Binding the director's
// own object (or an ancestor) stops the director at the first frame outside a clip.
class ActivationMixer : public PlayableBehaviour {
public:
    void processFrame(Playable& playable, const FrameData& info, const TrackBinding& binding) override;
};

} // namespace engine
