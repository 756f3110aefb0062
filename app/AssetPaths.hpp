// app/AssetPaths.hpp — where the game's own assets are, and a fresh temporary store for scenarios.
#pragma once
#include <string>

namespace village {

// The game's assets: an installed game's share/village, or assets/ next to the executable's tree
// (walking up from it), else the source tree's.
std::string defaultAssetsDir();
// The fonts: the game's own assets folder's fonts/ (an installed game), else the build's asset pack,
// which the build fills from the system's font package.
std::string fontFolder();
// The game's icon (a PNG in its own assets, whatever --assets says), for the window.
std::string iconFile();
// A new private directory under the system's temporary directory; empty when it cannot be made.
std::string makeTempDir(const std::string& prefix);
void removeTree(const std::string& dir);

} // namespace village
