// engine/platform/DataDirectory.hpp — where the player's own files (the store, analytics) live on this
// platform.
#pragma once
#include <string>

namespace engine {

// The platform's directory for the game's data, without a trailing slash, created when missing (SDL's
// preference path of the application "village" with no organisation, so that nothing moves).
// On a Linux desktop that is $XDG_DATA_HOME/village when the variable holds an absolute path, else
// ~/.local/share/village, the home taken from $HOME, else from the password database: where every
// earlier version kept the store. When no such directory can be had, ./village with one warning line.
std::string userDataDirectory();

} // namespace engine
