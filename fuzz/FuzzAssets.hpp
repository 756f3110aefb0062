// fuzz/FuzzAssets.hpp — the scratch assets root the scene fuzzer writes its inputs into.
#pragma once
#include <string>

namespace village::fuzz {

// Registers every engine, kit and game type and builds (once per process) a temporary assets root:
// links to every folder of the game's assets, a templates/ folder of links plus templates/fuzz/, and
// a scenes/ folder of links. Returns its path.
const std::string& prepareAssets();

} // namespace village::fuzz
