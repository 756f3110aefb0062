// engine/timeline/TrackAsset.hpp — the base of a track type: it makes the track's mixer.
#pragma once

namespace engine {

class Object;
class Playable;
class PlayableGraph;

// A track type derives from this and is registered with its clip and binding types (see
// TimelineRegistry). Like clip assets, track assets are shared by every director playing the file.
class TrackAsset {
public:
    virtual ~TrackAsset() = default;

    // Called once per track when a director builds its graph: the mixer node, with `inputCount` ports
    // (one per clip of the track, in port order). `owner` is the director's object.
    virtual Playable& createTrackMixer(PlayableGraph& graph, Object* owner, int inputCount) const = 0;

protected:
    TrackAsset() = default;
};

} // namespace engine
