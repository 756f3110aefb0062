// app/AssetCheck.hpp — `village --check`: every asset file read as the game would read it, every error told.
#pragma once
#include <string>

namespace village {

// Reads, without starting a run, everything the game loads from an assets folder: the scene index and
// each scene it names, every template, every material file, sprite atlas and timeline, and the
// settings file. Each error is one line on the log (as a run would write it), all of them, not only
// the first; the last line counts what was read and the errors found.
class AssetCheck {
public:
    // 0 when nothing had an error, 1 otherwise.
    static int run(const std::string& assets);
};

} // namespace village
