// app/ShotFile.hpp — where a scenario's screenshot goes, and whether it may be written there.
#pragma once
#include <string>

namespace village {

// A scenario may come from anyone (a shared replay), so its screenshot lines write pictures only: the
// parser has already refused a name that does not end in .png or has a .. component. Here a relative
// name is placed under the shots folder (--shots DIR, else the working directory), and a file already
// there is replaced only when it is a PNG itself, never a document, a folder, a link or a device.
class ShotFile {
public:
    // The path to write `name` to; empty, with the reason in `error`, when it must not be written.
    static std::string resolve(const std::string& name, const std::string& shotsDir, std::string& error);
};

} // namespace village
