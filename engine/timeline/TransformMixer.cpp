// engine/timeline/TransformMixer.cpp — pose blending.
#include "engine/timeline/TransformMixer.hpp"

#include <algorithm>

#include "engine/core/Object.hpp"
#include "engine/timeline/Playable.hpp"
#include "engine/timeline/TransformKey.hpp"

namespace engine {

void TransformMixer::processFrame(Playable& playable, const FrameData&, const TrackBinding& binding) {
    if (!binding.object) return;
    Transform& t = binding.object->transform();
    if (!hasBase_) {
        hasBase_ = true;
        basePosition_ = t.position();
        baseRotation_ = t.rotation();
    }
    float total = 0.0f;
    int count = 0;
    Vec3 weighted;
    Vec3 lonePosition;
    Quat rotation;
    for (int port = 0; port < playable.inputCount(); ++port) {
        Playable* in = playable.input(port);
        float w = playable.inputWeight(port);
        if (!in || !in->isValid() || !(w > 0.0f) || in->playState() != PlayState::Playing) continue;
        auto* key = in->behaviour<TransformKey>();
        if (!key) continue;
        total += w;
        weighted += key->position * w;
        // Running weighted average of rotations: each new pose pulls by its share of the weight so far.
        rotation = count == 0 ? key->rotation : slerp(rotation, key->rotation, w / total);
        lonePosition = key->position;
        ++count;
    }
    if (count == 0) return;
    // One pose is taken as it is: dividing its weight back out would not give it exactly.
    Vec3 position = count == 1 ? lonePosition : weighted / total;
    if (total >= 1.0f) {
        t.setPosition(position);
        t.setRotation(rotation);
    } else {
        t.setPosition(lerp(basePosition_, position, total));
        t.setRotation(slerp(baseRotation_, rotation, total));
    }
}

} // namespace engine
