// engine/timeline/TimelineAsset.cpp — clip weights, active ranges and extrapolated gaps.
#include "engine/timeline/TimelineAsset.hpp"

#include <algorithm>
#include <limits>

namespace engine {

float clipWeight(const TimelineClip& clip, double offset) {
    if (offset < 0 || offset > clip.duration) return 0.0f;
    double w = 1.0;
    if (clip.easeIn > 0 && offset < clip.easeIn) w = offset / clip.easeIn;
    double fromEnd = clip.duration - offset;
    if (clip.easeOut > 0 && fromEnd < clip.easeOut) w = std::min(w, fromEnd / clip.easeOut);
    return static_cast<float>(std::clamp(w, 0.0, 1.0));
}

namespace {
ClipSample at(const TimelineClip& clip, double offset) {
    ClipSample s;
    s.active = true;
    s.weight = clipWeight(clip, offset);
    s.localTime = offset * clip.speed + clip.clipIn;
    return s;
}
} // namespace

ClipSample sampleClip(const TimelineTrack& track, size_t index, double time, bool atEnd) {
    const TimelineClip& clip = track.clips[index];
    if (time >= clip.start && (time < clip.end() || (atEnd && time <= clip.end())))
        return at(clip, time - clip.start);

    if (time < clip.start && clip.preExtrapolation == Extrapolation::Hold) {
        // The gap before this clip: from the latest end of the earlier clips (or 0), unless the clip
        // right before holds its own end across it.
        double gapStart = 0;
        bool previousHolds = false;
        for (size_t i = 0; i < index; ++i) {
            if (track.clips[i].end() >= gapStart) {
                gapStart = track.clips[i].end();
                previousHolds = track.clips[i].postExtrapolation == Extrapolation::Hold;
            }
        }
        if (time >= gapStart && !previousHolds) return at(clip, 0);
    }
    if (time >= clip.end() && clip.postExtrapolation == Extrapolation::Hold) {
        double gapEnd = index + 1 < track.clips.size() ? track.clips[index + 1].start
                                                       : std::numeric_limits<double>::infinity();
        // A later clip that started inside this one (an overlap) ends the hold at once.
        if (time < gapEnd && gapEnd >= clip.end()) return at(clip, clip.duration);
    }
    return {};
}

} // namespace engine
