// engine/timeline/TransformClip.cpp — its settings and its playing copy.
#include "engine/timeline/TransformClip.hpp"

#include "engine/data/Reflector.hpp"
#include "engine/timeline/Playable.hpp"
#include "engine/timeline/TransformKey.hpp"

namespace engine {

// Exposes the clip's pose as file settings and turns the shared clip into a graph node with its
// own copy of that pose, which TransformMixer reads as a TransformKey.
void TransformClip::reflect(Reflector<TransformClip>& r) {
    r.field("position", &TransformClip::position).field("rotation", &TransformClip::rotation);
}

Playable& TransformClip::createPlayable(PlayableGraph& graph, Object*) const {
    return graph.create(std::make_unique<TransformKey>(position, rotation));
}

} // namespace engine
