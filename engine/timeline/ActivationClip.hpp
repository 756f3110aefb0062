// engine/timeline/ActivationClip.hpp — a clip of an activation track: its bound object is active during it.
#pragma once
#include "engine/timeline/ClipAsset.hpp"

namespace engine {

template <class T>
class Reflector;

// No settings; no blending or extrapolation: the object is active exactly inside the clip's range.
class ActivationClip : public ClipAsset {
public:
    static void reflect(Reflector<ActivationClip>& r);

    Playable& createPlayable(PlayableGraph& graph, Object* owner) const override;
    int clipCaps() const override { return ClipCaps::None; }
};

} // namespace engine
