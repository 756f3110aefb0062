// engine/timeline/TransformClip.hpp — a clip of a transform track: a world pose (a camera keyframe).
#pragma once
#include "engine/math/Quat.hpp"
#include "engine/math/Vec3.hpp"
#include "engine/timeline/ClipAsset.hpp"

namespace engine {

template <class T>
class Reflector;

// Settings: "position" [x, y, z] and "rotation" as Euler degrees. Blends (overlap two clips with
// matching ease-out and ease-in to move between keyframes) and holds (keep the last pose after it).
class TransformClip : public ClipAsset {
public:
    Vec3 position;
    Quat rotation;

    static void reflect(Reflector<TransformClip>& r);

    Playable& createPlayable(PlayableGraph& graph, Object* owner) const override;
    int clipCaps() const override { return ClipCaps::Blending | ClipCaps::Extrapolation; }
};

} // namespace engine
