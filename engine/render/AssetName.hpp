// engine/render/AssetName.hpp — the check that keeps asset names from scene data inside the asset folders.
#pragma once
#include <string_view>

namespace engine {

// True for a relative path of plain parts ("ui/button_green"): no empty, "." or ".." part, no
// leading or trailing slash, no backslash or NUL. Anything else must not be joined to a folder.
bool isSafeAssetName(std::string_view name);

} // namespace engine
