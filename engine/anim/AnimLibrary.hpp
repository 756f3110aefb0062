// engine/anim/AnimLibrary.hpp — animation files by name: assets/anims/<name>.json, parsed once.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimSet.hpp"

namespace engine {

// The file format (times in seconds, angles in Euler degrees applied z, then x, then y, as transforms
// take them; unknown keys are errors, so that a typo never passes silently):
//
//   { "clips": {
//       "walk": { "duration": 0.8,                 > 0
//                 "loop": true,                    optional, default true; false: a one-shot
//                 "joints": {                      optional; none: the rest pose
//                   "ArmL": [                      a joint: a descendant object of that name
//                     { "time": 0.0,               0..duration, increasing along the list
//                       "rotation": [-30, 0, 0],   optional, default [0, 0, 0]
//                       "offset": [0, 0.02, 0] },  optional, default [0, 0, 0]; in the parent's frame
//                     { "time": 0.4, "rotation": [30, 0, 0] } ] } } } }
//
// Errors read "anim: FILE:/json/pointer (line N): what was expected". A file with any error gives no
// set, and is reported once: later requests for it give null without new lines (until clear()).
// Main thread only.
class AnimLibrary {
public:
    // The game's assets/ folder. Set once at boot, before any Animator becomes live.
    static void setAssetRoot(std::string root);

    // The set "people/humanoid": the name must be parts of letters, digits, '_' and '-' joined by
    // '/', and is never used as a path otherwise. Null, with error lines the first time, when the name
    // is not such a name, no root is set, the file is missing or it has errors.
    static std::shared_ptr<const AnimSet> load(std::string_view name);

    // Parses a text or a file, bypassing the cache and the name check (tests and the asset check).
    // Null with every error appended to `errors` (nothing is logged); `file` labels the messages.
    static std::shared_ptr<const AnimSet> parseText(std::string_view text, const std::string& file,
                                                    std::string name, std::vector<std::string>& errors);
    static std::shared_ptr<const AnimSet> parseFile(const std::string& path, std::string name,
                                                    std::vector<std::string>& errors);

    // Forgets every parsed set and every reported failure (Animators that hold a set keep it).
    static void clear();
};

} // namespace engine
