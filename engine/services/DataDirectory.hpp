// engine/services/DataDirectory.hpp — the user's data directory of the game.
#pragma once
#include <string>

namespace engine {

// $XDG_DATA_HOME/village when that variable holds an absolute path, else ~/.local/share/village (the
// home directory from $HOME, else the password database), else ./village with a warning line; the
// same rule as the preference store. The directory is not created here.
std::string userDataDirectory();

} // namespace engine
