// engine/timeline/ClipAsset.hpp — the base of a clip type: its settings, and the behaviour it plays.
#pragma once
#include "engine/timeline/ClipCaps.hpp"

namespace engine {

class Object;
class Playable;
class PlayableGraph;

// A clip type derives from this and reflects its settings as a record
// (`static void reflect(engine::Reflector<T>&)`); a timeline file writes them under the clip's
// "settings". Clip assets belong to a loaded timeline and are shared by every director that plays it,
// so they are never changed while playing: the playing instance is the node createPlayable makes.
class ClipAsset {
public:
    virtual ~ClipAsset() = default;

    // Called once per clip when a director builds its graph. `owner` is the director's object.
    virtual Playable& createPlayable(PlayableGraph& graph, Object* owner) const = 0;
    // The sum of ClipCaps flags this clip type supports.
    virtual int clipCaps() const { return ClipCaps::None; }

protected:
    ClipAsset() = default;
    ClipAsset(const ClipAsset&) = default;
    ClipAsset& operator=(const ClipAsset&) = default;
};

} // namespace engine
