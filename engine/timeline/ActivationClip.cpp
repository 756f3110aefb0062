// engine/timeline/ActivationClip.cpp — a clip node with no behaviour: its play state is all that counts.
#include "engine/timeline/ActivationClip.hpp"

#include "engine/data/Reflector.hpp"
#include "engine/timeline/Playable.hpp"

namespace engine {

void ActivationClip::reflect(Reflector<ActivationClip>&) {}

Playable& ActivationClip::createPlayable(PlayableGraph& graph, Object*) const {
    return graph.create(nullptr);
}

} // namespace engine
