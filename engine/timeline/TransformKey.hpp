// engine/timeline/TransformKey.hpp — the playing copy of a transform clip: a world pose.
#pragma once
#include "engine/math/Quat.hpp"
#include "engine/math/Vec3.hpp"
#include "engine/timeline/PlayableBehaviour.hpp"

namespace engine {

class TransformKey : public PlayableBehaviour {
public:
    TransformKey(Vec3 p, Quat r) : position(p), rotation(r) {}

    Vec3 position;
    Quat rotation;
};

} // namespace engine
