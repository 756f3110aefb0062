// engine/timeline/TimelineTypes.cpp — the timeline module's registrations.
#include "engine/timeline/TimelineTypes.hpp"

#include "engine/data/TypeRegistry.hpp"
#include "engine/timeline/ActivationClip.hpp"
#include "engine/timeline/ActivationTrack.hpp"
#include "engine/timeline/PlayableDirector.hpp"
#include "engine/timeline/TimelineRegistry.hpp"
#include "engine/timeline/TransformClip.hpp"
#include "engine/timeline/TransformTrack.hpp"

namespace engine {

// Makes the director component known to the type registry and both built-in track types known to
// the timeline registry. Neither track names a Binding, so they take plain objects and their
// bindingOf stays null.
void registerTimelineTypes() {
    TypeRegistry::add<PlayableDirector>("PlayableDirector");
    TimelineRegistry::addTrack<ActivationTrack, ActivationClip>("ActivationTrack");
    TimelineRegistry::addTrack<TransformTrack, TransformClip>("TransformTrack");
}

} // namespace engine
