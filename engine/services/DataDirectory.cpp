// engine/services/DataDirectory.cpp — the XDG rule for the game's data directory.
#include "engine/services/DataDirectory.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/core/Log.hpp"

namespace engine {

std::string userDataDirectory() {
    // An unset, empty or relative $XDG_DATA_HOME is ignored, as the XDG rule says.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/village";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/.local/share/village";
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return std::string(found->pw_dir) + "/.local/share/village";
    Log::warning("services: no home directory is known; keeping the game's data under the current directory");
    return "./village";
}

} // namespace engine
