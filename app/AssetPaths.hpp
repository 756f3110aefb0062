// app/AssetPaths.hpp — where the game's own assets are, and a fresh temporary store for scenarios.
#pragma once
#include <string>

namespace village {

// The game's assets/: next to the executable's tree (walking up from it), else the source tree's.
std::string defaultAssetsDir();
// The asset pack's font folder, which the build fills from the system's font package.
std::string fontFolder();
// A new private directory under the system's temporary directory; empty when it cannot be made.
std::string makeTempDir(const std::string& prefix);
void removeTree(const std::string& dir);

} // namespace village
