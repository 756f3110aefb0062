// game/presentation/PresentationTypes.hpp — registers the presentation components and the subtitle track.
#pragma once

// "AutoType", "UIAnimation", "Rotation"; the timeline track "SubtitleTrack" (SubtitleData clips, bound
// to a text label). Safe to call more than once.
void registerPresentationTypes();
