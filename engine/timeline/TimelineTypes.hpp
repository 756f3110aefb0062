// engine/timeline/TimelineTypes.hpp — registers the director component and the built-in track types.
#pragma once

namespace engine {

// "PlayableDirector"; tracks "ActivationTrack" (ActivationClip, any object) and "TransformTrack"
// (TransformClip, any object). Safe to call more than once. Timeline files are found under
// TimelineLibrary::setAssetRoot(), which the application sets at boot.
void registerTimelineTypes();

} // namespace engine
