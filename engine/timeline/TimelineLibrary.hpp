// engine/timeline/TimelineLibrary.hpp — timeline files by name: assets/timelines/<name>.json, parsed once.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/timeline/TimelineAsset.hpp"

namespace engine {

// The file format (every time in seconds; unknown keys are errors, so a typo never passes silently):
//
//   { "duration": 12.0,                        optional; default: the end of the last clip
//     "tracks": [
//       { "type": "SubtitleTrack",             a registered track type (TimelineRegistry)
//         "name": "Lines",                     optional, for messages
//         "clips": [
//           { "start": 0.0, "duration": 3.0,   start >= 0, duration > 0
//             "easeIn": 0.5, "easeOut": 0.5,   optional, >= 0, sum <= duration; needs Blending
//             "preExtrapolation": "hold",      optional "none" | "hold"; needs Extrapolation
//             "postExtrapolation": "none",
//             "clipIn": 0.0,                   optional; needs ClipIn
//             "speed": 1.0,                    optional, > 0; needs SpeedMultiplier
//             "settings": { "subtitleData": { "text": "Hello", "color": [1, 1, 1, 1] } } } ] } ] }
//
// "settings" is the clip type's reflected record, written as in scene data (numbers, strings, [x, y, z]
// vectors, rotations as Euler degrees, colours as [r, g, b(, a)] or "#rrggbb(aa)", lists, records,
// asset names); object references cannot be written here: a director binds each track to an object.
//
// Errors read "timeline: FILE:/json/pointer (line N): what was expected". A file with any error gives no
// timeline; it is read again (and reports again) the next time it is asked for. Main thread only.
class TimelineLibrary {
public:
    // The game's assets/ folder. Set once at boot, before any director plays.
    static void setAssetRoot(std::string root);
    static const std::string& assetRoot();

    // The timeline "intro" or "cutscenes/end": the name must be parts of letters, digits, '_' and '-'
    // joined by '/', and is never used as a path otherwise. Null, with error lines, when the name is
    // not such a name, no root is set, the file is missing or it has errors.
    static std::shared_ptr<const TimelineAsset> load(std::string_view name);

    // Parses a file by path, bypassing the cache and the name check (tests and tools). Null with every
    // error appended to `errors` (nothing is logged).
    static std::shared_ptr<const TimelineAsset> parseFile(const std::string& path, std::string name,
                                                          std::vector<std::string>& errors);

    // Forgets every parsed timeline (directors that play one keep it).
    static void clear();
};

} // namespace engine
