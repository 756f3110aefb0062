// engine/core/CloseOnExec.hpp — no descriptor of the game's reaches a program it starts.
#pragma once

namespace engine {

// Marks every open descriptor from `lowest` up close-on-exec, whoever opened it (a library may open
// its files without the flag). Call it just before anything that starts another program and cannot be
// told to close them itself (a platform URL opener that forks and execs as it likes). The game's own
// files are opened close-on-exec anyway; this covers the rest.
void markCloseOnExec(int lowest = 3);

} // namespace engine
