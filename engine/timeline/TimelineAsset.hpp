// engine/timeline/TimelineAsset.hpp — a loaded timeline: tracks of clips, and the clip weights at a time.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/timeline/ClipAsset.hpp"
#include "engine/timeline/TrackAsset.hpp"

namespace engine {

class Component;
class Object;

// What a clip does outside its own range: nothing, or hold its edge (local time clamped to the edge,
// weight the edge weight). A hold fills the gap up to the neighbouring clip of the same track: the
// previous clip's post-hold wins a gap over the next clip's pre-hold, the first clip's pre-hold starts
// at time 0 and the last clip's post-hold runs to the end of the timeline.
enum class Extrapolation { None, Hold };

struct TimelineClip {
    double start = 0;    // seconds on the timeline
    double duration = 0; // > 0
    double easeIn = 0;   // linear weight ramp 0 → 1 over the clip's first seconds
    double easeOut = 0;  // linear weight ramp 1 → 0 over its last seconds; easeIn + easeOut <= duration
    double clipIn = 0;   // added to the local time
    double speed = 1;    // local time rate
    Extrapolation preExtrapolation = Extrapolation::None;
    Extrapolation postExtrapolation = Extrapolation::None;
    std::unique_ptr<ClipAsset> asset; // the clip type's settings

    double end() const { return start + duration; }
};

struct TimelineTrack {
    std::string type; // the registered track type
    std::string name; // for messages; the type when the file gives none
    std::unique_ptr<TrackAsset> asset;
    // The component of the track's binding type on a bound object (null: tracks that bind objects).
    std::function<Component*(Object&)> bindingOf;
    std::vector<TimelineClip> clips; // by start time (stable): the mixer's port order
};

// Immutable once loaded and shared by every director that plays it.
struct TimelineAsset {
    std::string name;
    double duration = 0; // the file's, or the end of the last clip
    std::vector<TimelineTrack> tracks;
};

// A clip at one timeline time.
struct ClipSample {
    bool active = false; // inside its range or an extrapolated part: the clip plays
    float weight = 0.0f; // 0..1
    double localTime = 0;
};

// The weight inside a clip `offset` seconds after its start, from its ease ramps: linear up over
// easeIn, 1 in between, linear down over easeOut; 0 outside [0, duration].
float clipWeight(const TimelineClip& clip, double offset);

// Clip `index` of `track` at `time`. A clip's range is [start, end): of two clips that meet, only the
// later one plays at the meeting point. `atEnd` is set while a director holds the timeline's last
// moment, so that clips ending exactly there keep playing their last instant.
ClipSample sampleClip(const TimelineTrack& track, size_t index, double time, bool atEnd);

} // namespace engine
